# Packs the default skin folder with Vellomat, quietly unless it fails.
execute_process(
    COMMAND ${VELLOMAT} -p -d ${SKIN_DIR} -f ${SKIN_FILE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Vellomat could not pack ${SKIN_DIR} (exit ${result}):\n${output}")
endif()
