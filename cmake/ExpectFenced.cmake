# Run by the boundary.* tests: builds a probe that includes third-party headers as a file of a
# game folder would, and passes only when that compile fails with the fence's #error for each
# header. Arguments: -DBUILD_DIR=... -DTARGET=... -DHEADERS=a.h|b/c.hpp
string(REPLACE "|" ";" headers "${HEADERS}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, so this game folder can include: ${headers}")
endif()
foreach(h ${headers})
  string(FIND "${out}" "<${h}> is a third-party header" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${TARGET}: the build failed, but not on the fence of <${h}>:\n${out}")
  endif()
endforeach()
message(STATUS "${TARGET}: each of ${headers} stopped by its fence")
