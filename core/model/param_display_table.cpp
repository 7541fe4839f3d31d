// How each parameter is stepped and shown: its display table or grid and its labels, in table order.
#include "core/model/display_tables.h"

namespace {
// clang-format off
const PARAM_DISPLAY kDbTable = {DB_TABLE, DB_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kThresholdTable = {THRESHOLD_TABLE, THRESHOLD_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kTimeTable = {TIME_TABLE, TIME_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kBandwidthTable = {BANDWIDTH_TABLE, BANDWIDTH_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kRatioTable = {RATIO_TABLE, RATIO_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kFrequencyTable = {FREQUENCY_TABLE, FREQUENCY_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kBs412Table = {BS412_TABLE, BS412_TABLE_SIZE, nullptr, nullptr, 0};
const PARAM_DISPLAY kGridPercent = {nullptr, 0, &GRID_PERCENT, nullptr, 0};
const PARAM_DISPLAY kGridWholePercent = {nullptr, 0, &GRID_WHOLE_PERCENT, nullptr, 0};
const PARAM_DISPLAY kGridTenthPercent = {nullptr, 0, &GRID_TENTH_PERCENT, nullptr, 0};
const PARAM_DISPLAY kGridPilotPercent = {nullptr, 0, &GRID_PILOT_PERCENT, nullptr, 0};
const PARAM_DISPLAY kGridTenthDb = {nullptr, 0, &GRID_TENTH_DB, nullptr, 0};
const PARAM_DISPLAY kGridTwentiethDb = {nullptr, 0, &GRID_TWENTIETH_DB, nullptr, 0};
const PARAM_DISPLAY kGridDegrees = {nullptr, 0, &GRID_DEGREES, nullptr, 0};
const PARAM_DISPLAY kGridCoefficient = {nullptr, 0, &GRID_COEFFICIENT, nullptr, 0};
const PARAM_DISPLAY kNumber = {nullptr, 0, nullptr, nullptr, 0};
const PARAM_DISPLAY kOutIn = {nullptr, 0, nullptr, BOOL_LABELS_OUT_IN, 2};
const PARAM_DISPLAY kOffOn = {nullptr, 0, nullptr, BOOL_LABELS_OFF_ON, 2};

const char* const kLabels1300[] = {"PreProc ", "PostComp"};
const PARAM_DISPLAY kDisplay1300 = {nullptr, 0, nullptr, kLabels1300, 2};
const char* const kLabels1435[] = {"Ooze", "Gate"};
const PARAM_DISPLAY kDisplay1435 = {nullptr, 0, nullptr, kLabels1435, 2};
const char* const kLabels1440[] = {"Off  ", "SST A", "SST B"};
const PARAM_DISPLAY kDisplay1440 = {nullptr, 0, nullptr, kLabels1440, 3};
const char* const kLabels1502[] = {"Soft    ", "Hard    "};
const PARAM_DISPLAY kDisplay1502 = {nullptr, 0, nullptr, kLabels1502, 2};
const char* const kLabels1503[] = {"Narrow  ", "Wide    ", "N Timbral", "W Timbral"};
const PARAM_DISPLAY kDisplay1503 = {nullptr, 0, nullptr, kLabels1503, 4};
const char* const kLabels1506[] = {"Off     ", "Soft    ", "Hard    "};
const PARAM_DISPLAY kDisplay1506 = {nullptr, 0, nullptr, kLabels1506, 3};
const char* const kLabels1605[] = {"Stereo  ", "Mono    "};
const PARAM_DISPLAY kDisplay1605 = {nullptr, 0, nullptr, kLabels1605, 2};
const char* const kLabels1606[] = {"Off", "Hard", "Firm", "Round"};
const PARAM_DISPLAY kDisplay1606 = {nullptr, 0, nullptr, kLabels1606, 4};
const char* const kLabels160A[] = {"Pre-MBLim", "Pre-Limiter", "Post-Limiter"};
const PARAM_DISPLAY kDisplay160A = {nullptr, 0, nullptr, kLabels160A, 3};
const char* const kLabels160B[] = {"None", "Look Ahead", "Hard Clip"};
const PARAM_DISPLAY kDisplay160B = {nullptr, 0, nullptr, kLabels160B, 3};
const char* const kLabels160F[] = {" Off", "100%", " 90%", " 80%", " 70%", " 60%", " 50%", " 40%", " 30%", " 20%", " 10%", "Off  "};
const PARAM_DISPLAY kDisplay160F = {nullptr, 0, nullptr, kLabels160F, 12};
const char* const kLabels1613[] = {"de 75uS ", "de 50uS ", "Flat    ", "pre 50uS", "pre 75uS"};
const PARAM_DISPLAY kDisplay1613 = {nullptr, 0, nullptr, kLabels1613, 5};
const char* const kLabels1619[] = {"MPX", "L/R", "L/R DeEmph", "Narrow  "};
const PARAM_DISPLAY kDisplay1619 = {nullptr, 0, nullptr, kLabels1619, 4};
const char* const kLabels161C[] = {"DSB-SC", "SSB_SC"};
const PARAM_DISPLAY kDisplay161C = {nullptr, 0, nullptr, kLabels161C, 2};
const char* const kLabels1808[] = {"Off", "Round", "Deep"};
const PARAM_DISPLAY kDisplay1808 = {nullptr, 0, nullptr, kLabels1808, 3};
// clang-format on
}  // namespace

const PARAM_DISPLAY* const PARAM_DISPLAY_BY_ROW[PARAM_DICT_COUNT] = {
    &kDbTable,           // 0x1001 Inp Analog Gain
    &kDbTable,           // 0x1008 Inp Digital Gain
    &kDbTable,           // 0x1002 Inp Gain Offset
    &kOutIn,             // 0x1005 Inp AMono In
    &kDbTable,           // 0x1006 Inp AMono Thr
    &kOutIn,             // 0x1007 Inp Crash Lim
    &kOutIn,             // 0x1004 Inp Symmetry
    &kOutIn,             // 0x100C Inp HPF Stereo
    &kOutIn,             // 0x100A Inp HPF S In
    &kOutIn,             // 0x100B Inp HPF D In
    &kFrequencyTable,    // 0x1003 Inp HPF S Freq
    &kFrequencyTable,    // 0x1009 Inp HPF D Freq
    &kOutIn,             // 0x1129 Vox Coupling
    &kOutIn,             // 0x1130 Vox Mono Sense
    &kTimeTable,         // 0x1131 Vox Converge Rate
    &kTimeTable,         // 0x1132 Vox Diverge Rate
    &kDisplay1300,       // 0x1300 PEQ Position
    &kOutIn,             // 0x1301 PEQ Mstr In
    &kFrequencyTable,    // 0x1306 PEQ 1 Freq
    &kFrequencyTable,    // 0x1307 PEQ 2 Freq
    &kFrequencyTable,    // 0x1308 PEQ 3 Freq
    &kFrequencyTable,    // 0x1309 PEQ 4 Freq
    &kBandwidthTable,    // 0x130A PEQ 1 BW
    &kBandwidthTable,    // 0x130B PEQ 2 BW
    &kBandwidthTable,    // 0x130C PEQ 3 BW
    &kBandwidthTable,    // 0x130D PEQ 4 BW
    &kDbTable,           // 0x130E PEQ 1 Lift
    &kDbTable,           // 0x130F PEQ 2 Lift
    &kDbTable,           // 0x1310 PEQ 3 Lift
    &kDbTable,           // 0x1311 PEQ 4 Lift
    &kOutIn,             // 0x132C DEQ Enable
    &kFrequencyTable,    // 0x1320 DEQ 1 Freq
    &kFrequencyTable,    // 0x1321 DEQ 2 Freq
    &kFrequencyTable,    // 0x1322 DEQ 3 Freq
    &kFrequencyTable,    // 0x1323 DEQ 4 Freq
    &kBandwidthTable,    // 0x1324 DEQ 1 BW
    &kBandwidthTable,    // 0x1325 DEQ 2 BW
    &kBandwidthTable,    // 0x1326 DEQ 3 BW
    &kBandwidthTable,    // 0x1327 DEQ 4 BW
    &kDbTable,           // 0x1328 DEQ 1 Lift
    &kDbTable,           // 0x1329 DEQ 2 Lift
    &kDbTable,           // 0x132A DEQ 3 Lift
    &kDbTable,           // 0x132B DEQ 4 Lift
    &kOutIn,             // 0x1340 Sizzler Enable
    &kGridPercent,       // 0x1341 Sizzler Level
    &kDisplay1440,       // 0x1440 SST In
    &kOutIn,             // 0x1400 AGC In
    &kOutIn,             // 0x1401 Comp In
    &kFrequencyTable,    // 0x1403 AGC/Comp XFR1
    &kFrequencyTable,    // 0x1404 AGC/Comp XFR2
    &kFrequencyTable,    // 0x1405 AGC/Comp XFR3
    &kFrequencyTable,    // 0x1406 AGC/Comp XFR4
    &kDbTable,           // 0x1433 AGC Frz Thr
    &kDbTable,           // 0x1437 AGC 1 Frz Offset
    &kDbTable,           // 0x1438 AGC 2 Frz Offset
    &kDbTable,           // 0x1439 AGC 3 Frz Offset
    &kDbTable,           // 0x143A AGC 4 Frz Offset
    &kDbTable,           // 0x143B AGC 5 Frz Offset
    &kTimeTable,         // 0x1434 AGC Frz Delay
    &kDisplay1435,       // 0x1435 AGC Frz Mode
    &kDbTable,           // 0x143C AGC High Cplng
    &kDbTable,           // 0x1436 AGC Low Coupling
    &kGridTenthDb,       // 0x1402 AGC Backoff
    &kTimeTable,         // 0x1441 SST Ramp Rate
    &kDbTable,           // 0x1442 SST Drv
    &kDbTable,           // 0x1443 SST Freeze Thr
    &kDbTable,           // 0x1444 SST Window Size
    &kDbTable,           // 0x1407 AGC/Comp Drv
    &kDbTable,           // 0x1408 AGC/Comp Makeup
    &kDbTable,           // 0x140A AGC/Comp Dff Mkup
    &kTimeTable,         // 0x1429 AGC 1 Atk
    &kTimeTable,         // 0x142A AGC 2 Atk
    &kTimeTable,         // 0x142B AGC 3 Atk
    &kTimeTable,         // 0x142C AGC 4 Atk
    &kTimeTable,         // 0x142D AGC 5 Atk
    &kTimeTable,         // 0x142E AGC 1 Rls
    &kTimeTable,         // 0x142F AGC 2 Rls
    &kTimeTable,         // 0x1430 AGC 3 Rls
    &kTimeTable,         // 0x1431 AGC 4 Rls
    &kTimeTable,         // 0x1432 AGC 5 Rls
    &kThresholdTable,    // 0x140B Comp 1 Thr
    &kThresholdTable,    // 0x140C Comp 2 Thr
    &kThresholdTable,    // 0x140D Comp 3 Thr
    &kThresholdTable,    // 0x140E Comp 4 Thr
    &kThresholdTable,    // 0x140F Comp 5 Thr
    &kRatioTable,        // 0x1410 Comp 1 Rat
    &kRatioTable,        // 0x1411 Comp 2 Rat
    &kRatioTable,        // 0x1412 Comp 3 Rat
    &kRatioTable,        // 0x1413 Comp 4 Rat
    &kRatioTable,        // 0x1414 Comp 5 Rat
    &kTimeTable,         // 0x1415 Comp 1 Atk
    &kTimeTable,         // 0x1416 Comp 2 Atk
    &kTimeTable,         // 0x1417 Comp 3 Atk
    &kTimeTable,         // 0x1418 Comp 4 Atk
    &kTimeTable,         // 0x1419 Comp 5 Atk
    &kTimeTable,         // 0x141A Comp 1 Rls
    &kTimeTable,         // 0x141B Comp 2 Rls
    &kTimeTable,         // 0x141C Comp 3 Rls
    &kTimeTable,         // 0x141D Comp 4 Rls
    &kTimeTable,         // 0x141E Comp 5 Rls
    &kDbTable,           // 0x141F Comp Out 1 Trim
    &kDbTable,           // 0x1420 Comp Out 2 Trim
    &kDbTable,           // 0x1421 Comp Out 3 Trim
    &kDbTable,           // 0x1422 Comp Out 4 Trim
    &kDbTable,           // 0x1423 Comp Out 5 Trim
    &kDbTable,           // 0x1424 Comp Diff 1 Trim
    &kDbTable,           // 0x1425 Comp Diff 2 Trim
    &kDbTable,           // 0x1426 Comp Diff 3 Trim
    &kDbTable,           // 0x1427 Comp Diff 4 Trim
    &kDbTable,           // 0x1428 Comp Diff 5 Trim
    &kDbTable,           // 0x1505 FM KLVO Drive
    &kDisplay1506,       // 0x1506 FM KLVO Style
    &kDbTable,           // 0x1507 FM KLVO Out
    &kFrequencyTable,    // 0x1508 FM KLVO Freq
    &kGridPercent,       // 0x1509 FM KLVO Texture
    &kOutIn,             // 0x150A FM KLVO Sub In
    &kOffOn,             // 0x150E FM KLVO Sub On
    &kGridPercent,       // 0x150B FM KLVO Sub Trim
    &kGridWholePercent,  // 0x150D FM KLVO Sub Range
    &kOutIn,             // 0x1500 FM MB Lim In
    &kGridTenthPercent,  // 0x1501 FM MB Lim Drive
    &kDisplay1502,       // 0x1502 FM MB Lim Knee
    &kDisplay1503,       // 0x1503 FM MB Lim Couple
    &kDbTable,           // 0x1510 FM MB 01 Lim Thr
    &kDbTable,           // 0x1511 FM MB 02 Lim Thr
    &kDbTable,           // 0x1512 FM MB 03 Lim Thr
    &kDbTable,           // 0x1513 FM MB 04 Lim Thr
    &kDbTable,           // 0x1514 FM MB 05 Lim Thr
    &kDbTable,           // 0x1515 FM MB 06 Lim Thr
    &kDbTable,           // 0x1516 FM MB 07 Lim Thr
    &kDbTable,           // 0x1517 FM MB 08 Lim Thr
    &kDbTable,           // 0x1518 FM MB 09 Lim Thr
    &kDbTable,           // 0x1519 FM MB 10 Lim Thr
    &kDbTable,           // 0x151A FM MB 11 Lim Thr
    &kDbTable,           // 0x151B FM MB 12 Lim Thr
    &kDbTable,           // 0x151C FM MB 13 Lim Thr
    &kDbTable,           // 0x151D FM MB 14 Lim Thr
    &kDbTable,           // 0x151E FM MB 15 Lim Thr
    &kDbTable,           // 0x151F FM MB 16 Lim Thr
    &kDbTable,           // 0x1520 FM MB 17 Lim Thr
    &kDbTable,           // 0x1521 FM MB 18 Lim Thr
    &kDbTable,           // 0x1522 FM MB 19 Lim Thr
    &kDbTable,           // 0x1523 FM MB 20 Lim Thr
    &kDbTable,           // 0x1524 FM MB 21 Lim Thr
    &kDbTable,           // 0x1525 FM MB 22 Lim Thr
    &kDbTable,           // 0x1526 FM MB 23 Lim Thr
    &kDbTable,           // 0x1527 FM MB 24 Lim Thr
    &kDbTable,           // 0x1528 FM MB 25 Lim Thr
    &kDbTable,           // 0x1529 FM MB 26 Lim Thr
    &kDbTable,           // 0x152A FM MB 27 Lim Thr
    &kDbTable,           // 0x152B FM MB 28 Lim Thr
    &kDbTable,           // 0x152C FM MB 29 Lim Thr
    &kDbTable,           // 0x152D FM MB 30 Lim Thr
    &kDbTable,           // 0x152E FM MB 31 Lim Thr
    &kTimeTable,         // 0x1550 FM MB 01 Atk
    &kTimeTable,         // 0x1551 FM MB 02 Atk
    &kTimeTable,         // 0x1552 FM MB 03 Atk
    &kTimeTable,         // 0x1553 FM MB 04 Atk
    &kTimeTable,         // 0x1554 FM MB 05 Atk
    &kTimeTable,         // 0x1555 FM MB 06 Atk
    &kTimeTable,         // 0x1556 FM MB 07 Atk
    &kTimeTable,         // 0x1557 FM MB 08 Atk
    &kTimeTable,         // 0x1558 FM MB 09 Atk
    &kTimeTable,         // 0x1559 FM MB 10 Atk
    &kTimeTable,         // 0x155A FM MB 11 Atk
    &kTimeTable,         // 0x155B FM MB 12 Atk
    &kTimeTable,         // 0x155C FM MB 13 Atk
    &kTimeTable,         // 0x155D FM MB 14 Atk
    &kTimeTable,         // 0x155E FM MB 15 Atk
    &kTimeTable,         // 0x155F FM MB 16 Atk
    &kTimeTable,         // 0x1560 FM MB 17 Atk
    &kTimeTable,         // 0x1561 FM MB 18 Atk
    &kTimeTable,         // 0x1562 FM MB 19 Atk
    &kTimeTable,         // 0x1563 FM MB 20 Atk
    &kTimeTable,         // 0x1564 FM MB 21 Atk
    &kTimeTable,         // 0x1565 FM MB 22 Atk
    &kTimeTable,         // 0x1566 FM MB 23 Atk
    &kTimeTable,         // 0x1567 FM MB 24 Atk
    &kTimeTable,         // 0x1568 FM MB 25 Atk
    &kTimeTable,         // 0x1569 FM MB 26 Atk
    &kTimeTable,         // 0x156A FM MB 27 Atk
    &kTimeTable,         // 0x156B FM MB 28 Atk
    &kTimeTable,         // 0x156C FM MB 29 Atk
    &kTimeTable,         // 0x156D FM MB 30 Atk
    &kTimeTable,         // 0x156E FM MB 31 Atk
    &kTimeTable,         // 0x1570 FM MB 01 Rls
    &kTimeTable,         // 0x1571 FM MB 02 Rls
    &kTimeTable,         // 0x1572 FM MB 03 Rls
    &kTimeTable,         // 0x1573 FM MB 04 Rls
    &kTimeTable,         // 0x1574 FM MB 05 Rls
    &kTimeTable,         // 0x1575 FM MB 06 Rls
    &kTimeTable,         // 0x1576 FM MB 07 Rls
    &kTimeTable,         // 0x1577 FM MB 08 Rls
    &kTimeTable,         // 0x1578 FM MB 09 Rls
    &kTimeTable,         // 0x1579 FM MB 10 Rls
    &kTimeTable,         // 0x157A FM MB 11 Rls
    &kTimeTable,         // 0x157B FM MB 12 Rls
    &kTimeTable,         // 0x157C FM MB 13 Rls
    &kTimeTable,         // 0x157D FM MB 14 Rls
    &kTimeTable,         // 0x157E FM MB 15 Rls
    &kTimeTable,         // 0x157F FM MB 16 Rls
    &kTimeTable,         // 0x1580 FM MB 17 Rls
    &kTimeTable,         // 0x1581 FM MB 18 Rls
    &kTimeTable,         // 0x1582 FM MB 19 Rls
    &kTimeTable,         // 0x1583 FM MB 20 Rls
    &kTimeTable,         // 0x1584 FM MB 21 Rls
    &kTimeTable,         // 0x1585 FM MB 22 Rls
    &kTimeTable,         // 0x1586 FM MB 23 Rls
    &kTimeTable,         // 0x1587 FM MB 24 Rls
    &kTimeTable,         // 0x1588 FM MB 25 Rls
    &kTimeTable,         // 0x1589 FM MB 26 Rls
    &kTimeTable,         // 0x158A FM MB 27 Rls
    &kTimeTable,         // 0x158B FM MB 28 Rls
    &kTimeTable,         // 0x158C FM MB 29 Rls
    &kTimeTable,         // 0x158D FM MB 30 Rls
    &kTimeTable,         // 0x158E FM MB 31 Rls
    &kOutIn,             // 0x1590 FM MB 01 Timbral
    &kOutIn,             // 0x1591 FM MB 02 Timbral
    &kOutIn,             // 0x1592 FM MB 03 Timbral
    &kOutIn,             // 0x1593 FM MB 04 Timbral
    &kOutIn,             // 0x1594 FM MB 05 Timbral
    &kOutIn,             // 0x1595 FM MB 06 Timbral
    &kOutIn,             // 0x1596 FM MB 07 Timbral
    &kOutIn,             // 0x1597 FM MB 08 Timbral
    &kOutIn,             // 0x1598 FM MB 09 Timbral
    &kOutIn,             // 0x1599 FM MB 10 Timbral
    &kOutIn,             // 0x159A FM MB 11 Timbral
    &kOutIn,             // 0x159B FM MB 12 Timbral
    &kOutIn,             // 0x159C FM MB 13 Timbral
    &kOutIn,             // 0x159D FM MB 14 Timbral
    &kOutIn,             // 0x159E FM MB 15 Timbral
    &kOutIn,             // 0x159F FM MB 16 Timbral
    &kOutIn,             // 0x15A0 FM MB 17 Timbral
    &kOutIn,             // 0x15A1 FM MB 18 Timbral
    &kOutIn,             // 0x15A2 FM MB 19 Timbral
    &kOutIn,             // 0x15A3 FM MB 20 Timbral
    &kOutIn,             // 0x15A4 FM MB 21 Timbral
    &kOutIn,             // 0x15A5 FM MB 22 Timbral
    &kOutIn,             // 0x15A6 FM MB 23 Timbral
    &kOutIn,             // 0x15A7 FM MB 24 Timbral
    &kOutIn,             // 0x15A8 FM MB 25 Timbral
    &kOutIn,             // 0x15A9 FM MB 26 Timbral
    &kOutIn,             // 0x15AA FM MB 27 Timbral
    &kOutIn,             // 0x15AB FM MB 28 Timbral
    &kOutIn,             // 0x15AC FM MB 29 Timbral
    &kOutIn,             // 0x15AD FM MB 30 Timbral
    &kOutIn,             // 0x15AE FM MB 31 Timbral
    &kFrequencyTable,    // 0x15B4 FM PEQ 1 Freq
    &kFrequencyTable,    // 0x15B5 FM PEQ 2 Freq
    &kFrequencyTable,    // 0x15B6 FM PEQ 3 Freq
    &kFrequencyTable,    // 0x15B7 FM PEQ 4 Freq
    &kBandwidthTable,    // 0x15B8 FM PEQ 1 BW
    &kBandwidthTable,    // 0x15B9 FM PEQ 2 BW
    &kBandwidthTable,    // 0x15BA FM PEQ 3 BW
    &kBandwidthTable,    // 0x15BB FM PEQ 4 BW
    &kGridTenthDb,       // 0x15BC FM PEQ 1 Lift
    &kGridTenthDb,       // 0x15BD FM PEQ 2 Lift
    &kGridTenthDb,       // 0x15BE FM PEQ 3 Lift
    &kGridTenthDb,       // 0x15BF FM PEQ 4 Lift
    &kOutIn,             // 0x1700 HD MB Lim In
    &kGridTenthPercent,  // 0x1701 HD MB Lim Drv
    &kDisplay1502,       // 0x1702 HD MB Lim Knee
    &kDbTable,           // 0x1703 HD KLVO Drv
    &kDisplay1506,       // 0x1704 HD KLVO Style
    &kDbTable,           // 0x1705 HD KLVO Out
    &kFrequencyTable,    // 0x1706 HD KLVO Freq
    &kGridPercent,       // 0x1707 HD KLVO Texture
    &kOutIn,             // 0x1708 HD KLVO Sub In
    &kOffOn,             // 0x170C HD KLVO Sub On
    &kGridPercent,       // 0x1709 HD KLVO Sub Trim
    &kGridWholePercent,  // 0x170B HD KLVO Sub Range
    &kDbTable,           // 0x1730 HD MB 01 Thr
    &kDbTable,           // 0x1731 HD MB 02 Thr
    &kDbTable,           // 0x1732 HD MB 03 Thr
    &kDbTable,           // 0x1733 HD MB 04 Thr
    &kDbTable,           // 0x1734 HD MB 05 Thr
    &kDbTable,           // 0x1735 HD MB 06 Thr
    &kDbTable,           // 0x1736 HD MB 07 Thr
    &kDbTable,           // 0x1737 HD MB 08 Thr
    &kDbTable,           // 0x1738 HD MB 09 Thr
    &kDbTable,           // 0x1739 HD MB 10 Thr
    &kDbTable,           // 0x173A HD MB 11 Thr
    &kDbTable,           // 0x173B HD MB 12 Thr
    &kDbTable,           // 0x173C HD MB 13 Thr
    &kDbTable,           // 0x173D HD MB 14 Thr
    &kDbTable,           // 0x173E HD MB 15 Thr
    &kDbTable,           // 0x173F HD MB 16 Thr
    &kDbTable,           // 0x1740 HD MB 17 Thr
    &kDbTable,           // 0x1741 HD MB 18 Thr
    &kDbTable,           // 0x1742 HD MB 19 Thr
    &kDbTable,           // 0x1743 HD MB 20 Thr
    &kDbTable,           // 0x1744 HD MB 21 Thr
    &kDbTable,           // 0x1745 HD MB 22 Thr
    &kDbTable,           // 0x1746 HD MB 23 Thr
    &kDbTable,           // 0x1747 HD MB 24 Thr
    &kDbTable,           // 0x1748 HD MB 25 Thr
    &kDbTable,           // 0x1749 HD MB 26 Thr
    &kDbTable,           // 0x174A HD MB 27 Thr
    &kDbTable,           // 0x174B HD MB 28 Thr
    &kDbTable,           // 0x174C HD MB 29 Thr
    &kDbTable,           // 0x174D HD MB 30 Thr
    &kDbTable,           // 0x174E HD MB 31 Thr
    &kTimeTable,         // 0x1750 HD MB 01 Atk
    &kTimeTable,         // 0x1751 HD MB 02 Atk
    &kTimeTable,         // 0x1752 HD MB 03 Atk
    &kTimeTable,         // 0x1753 HD MB 04 Atk
    &kTimeTable,         // 0x1754 HD MB 05 Atk
    &kTimeTable,         // 0x1755 HD MB 06 Atk
    &kTimeTable,         // 0x1756 HD MB 07 Atk
    &kTimeTable,         // 0x1757 HD MB 08 Atk
    &kTimeTable,         // 0x1758 HD MB 09 Atk
    &kTimeTable,         // 0x1759 HD MB 10 Atk
    &kTimeTable,         // 0x175A HD MB 11 Atk
    &kTimeTable,         // 0x175B HD MB 12 Atk
    &kTimeTable,         // 0x175C HD MB 13 Atk
    &kTimeTable,         // 0x175D HD MB 14 Atk
    &kTimeTable,         // 0x175E HD MB 15 Atk
    &kTimeTable,         // 0x175F HD MB 16 Atk
    &kTimeTable,         // 0x1760 HD MB 17 Atk
    &kTimeTable,         // 0x1761 HD MB 18 Atk
    &kTimeTable,         // 0x1762 HD MB 19 Atk
    &kTimeTable,         // 0x1763 HD MB 20 Atk
    &kTimeTable,         // 0x1764 HD MB 21 Atk
    &kTimeTable,         // 0x1765 HD MB 22 Atk
    &kTimeTable,         // 0x1766 HD MB 23 Atk
    &kTimeTable,         // 0x1767 HD MB 24 Atk
    &kTimeTable,         // 0x1768 HD MB 25 Atk
    &kTimeTable,         // 0x1769 HD MB 26 Atk
    &kTimeTable,         // 0x176A HD MB 27 Atk
    &kTimeTable,         // 0x176B HD MB 28 Atk
    &kTimeTable,         // 0x176C HD MB 29 Atk
    &kTimeTable,         // 0x176D HD MB 30 Atk
    &kTimeTable,         // 0x176E HD MB 31 Atk
    &kTimeTable,         // 0x1770 HD MB 01 Rls
    &kTimeTable,         // 0x1771 HD MB 02 Rls
    &kTimeTable,         // 0x1772 HD MB 03 Rls
    &kTimeTable,         // 0x1773 HD MB 04 Rls
    &kTimeTable,         // 0x1774 HD MB 05 Rls
    &kTimeTable,         // 0x1775 HD MB 06 Rls
    &kTimeTable,         // 0x1776 HD MB 07 Rls
    &kTimeTable,         // 0x1777 HD MB 08 Rls
    &kTimeTable,         // 0x1778 HD MB 09 Rls
    &kTimeTable,         // 0x1779 HD MB 10 Rls
    &kTimeTable,         // 0x177A HD MB 11 Rls
    &kTimeTable,         // 0x177B HD MB 12 Rls
    &kTimeTable,         // 0x177C HD MB 13 Rls
    &kTimeTable,         // 0x177D HD MB 14 Rls
    &kTimeTable,         // 0x177E HD MB 15 Rls
    &kTimeTable,         // 0x177F HD MB 16 Rls
    &kTimeTable,         // 0x1780 HD MB 17 Rls
    &kTimeTable,         // 0x1781 HD MB 18 Rls
    &kTimeTable,         // 0x1782 HD MB 19 Rls
    &kTimeTable,         // 0x1783 HD MB 20 Rls
    &kTimeTable,         // 0x1784 HD MB 21 Rls
    &kTimeTable,         // 0x1785 HD MB 22 Rls
    &kTimeTable,         // 0x1786 HD MB 23 Rls
    &kTimeTable,         // 0x1787 HD MB 24 Rls
    &kTimeTable,         // 0x1788 HD MB 25 Rls
    &kTimeTable,         // 0x1789 HD MB 26 Rls
    &kTimeTable,         // 0x178A HD MB 27 Rls
    &kTimeTable,         // 0x178B HD MB 28 Rls
    &kTimeTable,         // 0x178C HD MB 29 Rls
    &kTimeTable,         // 0x178D HD MB 30 Rls
    &kTimeTable,         // 0x178E HD MB 31 Rls
    &kFrequencyTable,    // 0x17C4 HD PEQ 1 Freq
    &kFrequencyTable,    // 0x17C5 HD PEQ 2 Freq
    &kFrequencyTable,    // 0x17C6 HD PEQ 3 Freq
    &kFrequencyTable,    // 0x17C7 HD PEQ 4 Freq
    &kBandwidthTable,    // 0x17C8 HD PEQ 1 BW
    &kBandwidthTable,    // 0x17C9 HD PEQ 2 BW
    &kBandwidthTable,    // 0x17CA HD PEQ 3 BW
    &kBandwidthTable,    // 0x17CB HD PEQ 4 BW
    &kGridTenthDb,       // 0x17CC HD PEQ 1 Lift
    &kGridTenthDb,       // 0x17CD HD PEQ 2 Lift
    &kGridTenthDb,       // 0x17CE HD PEQ 3 Lift
    &kGridTenthDb,       // 0x17CF HD PEQ 4 Lift
    &kGridTwentiethDb,   // 0x1800 HD Lim Clip Drv
    &kGridTwentiethDb,   // 0x1801 HD Out Gain
    &kOutIn,             // 0x1802 HD Lim In
    &kDisplay1808,       // 0x1808 HD Lim Clip Type
    &kGridTwentiethDb,   // 0x1809 HD Lim Thr
    &kTimeTable,         // 0x1803 HD Lim Atk
    &kTimeTable,         // 0x1804 HD Lim Rls
    &kTimeTable,         // 0x180A HD Lim Long Rls
    &kOutIn,             // 0x180B HD Lim Long In
    &kOutIn,             // 0x1806 HD Lim Linked
    &kOutIn,             // 0x1805 HD Phase
    &kOutIn,             // 0x1807 HD L R Swap
    &kGridTwentiethDb,   // 0x1600 FM Lim Clip Drv
    &kDisplay1613,       // 0x1613 FM Emphasis
    &kDisplay160A,       // 0x160A FM Emphasis Pos
    &kDisplay161C,       // 0x161C FM Sideband Mode
    &kDisplay1605,       // 0x1605 FM Multiplexer
    &kDisplay160B,       // 0x160B FM Mpx Process
    &kDisplay160F,       // 0x160F FM St W Limiter
    &kGridTwentiethDb,   // 0x1612 FM MPX Lim Drv
    &kGridPilotPercent,  // 0x1614 FM Pilot
    &kGridDegrees,       // 0x160C FM Pilot Phase
    &kOutIn,             // 0x160E FM Pilot Only
    &kOutIn,             // 0x161D FM BS412 In
    &kBs412Table,        // 0x1611 FM BS412 Level
    &kGridTwentiethDb,   // 0x1615 FM SCA1
    &kGridTwentiethDb,   // 0x1616 FM SCA2
    &kGridTwentiethDb,   // 0x1617 FM TX1
    &kGridTwentiethDb,   // 0x1618 FM TX2
    &kGridTwentiethDb,   // 0x1610 FM Analog Out
    &kDisplay1619,       // 0x1619 FM Analog
    &kGridTwentiethDb,   // 0x161A FM AES Gain
    &kOutIn,             // 0x161B FM AES DeEmph
    &kOutIn,             // 0x160D FM AES PreDelay
    &kOutIn,             // 0x1601 FM Lim In
    &kDisplay1606,       // 0x1606 FM Lim Clip Type
    &kGridTwentiethDb,   // 0x1602 FM Lim Thresh
    &kTimeTable,         // 0x1603 FM Lim Attack
    &kTimeTable,         // 0x1604 FM Lim Release
    &kTimeTable,         // 0x1607 FM Lim Long Rls
    &kOutIn,             // 0x1608 FM Lim Long In
    &kOutIn,             // 0x1609 FM Lim Link
    &kGridTwentiethDb,   // 0x1901 Crip Output
    &kGridCoefficient,   // 0x1910 Crip F1
    &kGridCoefficient,   // 0x1911 Crip F2
    &kGridCoefficient,   // 0x1912 Crip F3
    &kGridCoefficient,   // 0x1913 Crip F4
    &kGridCoefficient,   // 0x1914 Crip F5
    &kGridCoefficient,   // 0x1915 Crip F6
    &kGridCoefficient,   // 0x1916 Crip F7
    &kGridCoefficient,   // 0x1917 Crip F8
    &kGridCoefficient,   // 0x1918 Crip F9
    &kGridCoefficient,   // 0x1920 Crip X1
    &kGridCoefficient,   // 0x1921 Crip X2
    &kGridCoefficient,   // 0x1922 Crip X3
    &kGridCoefficient,   // 0x1923 Crip X4
    &kGridCoefficient,   // 0x1924 Crip X5
    &kGridCoefficient,   // 0x1925 Crip X6
    &kGridCoefficient,   // 0x1926 Crip X7
    &kGridCoefficient,   // 0x1927 Crip X8
    &kGridCoefficient,   // 0x1928 Crip X9
    &kGridCoefficient,   // 0x1930 Crip C1
    &kGridCoefficient,   // 0x1931 Crip C2
    &kGridCoefficient,   // 0x1932 Crip C3
    &kGridCoefficient,   // 0x1933 Crip C4
    &kGridCoefficient,   // 0x1934 Crip C5
    &kGridCoefficient,   // 0x1935 Crip C6
    &kGridCoefficient,   // 0x1936 Crip C7
    &kGridCoefficient,   // 0x1937 Crip C8
    &kGridCoefficient,   // 0x1938 Crip C9
    &kNumber,            // 0x1200 Tweeker A
    &kNumber,            // 0x1201 Tweeker B
    &kNumber,            // 0x1202 Tweeker C
    &kNumber,            // 0x1203 Tweeker D
    &kNumber,            // 0x1204 Tweeker E
    &kNumber,            // 0x1205 Tweeker F
    &kNumber,            // 0x1206 Tweeker G
    &kNumber,            // 0x1207 Tweeker H
    &kNumber,            // 0x1208 Tweeker I
    &kNumber,            // 0x1209 Tweeker J
    &kNumber,            // 0x1940 Digital Output
};
