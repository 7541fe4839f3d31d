// How long the program waits for the processor's answers: every bound on a wait for the processor, in one
// place, so they are chosen together.
#pragma once

// A request's answer (a take, a lock, a rename, a save, a delete, the live record set, a time setting, the
// schedule, the version, the meters, the state told after a login, a preset fetched or pushed): long
// enough that a site whose round trip is 12 s never runs into it while the answer is on its way, short
// enough that, with the one new request a read gets when it runs out, nothing stays refused much longer
// than half a minute.
constexpr int ANSWER_WAIT_MS = 15000;
