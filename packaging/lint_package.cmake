# Builds the Debian package with cpack and checks it as a distribution would: lintian with no error
# and no warning, the desktop entry it installs through desktop-file-validate, and its manual as
# `man 6 sparkdrift` shows it, naming every option, mode, exit code and the settings file.
# Expects CPACK (the cpack program), BUILD_DIR (the configured build) and WORK_DIR (emptied first).
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "failed (${result}): ${command}")
  endif()
endfunction()

run(${CPACK} -G DEB -B ${WORK_DIR} --config ${BUILD_DIR}/CPackConfig.cmake)
file(GLOB package ${WORK_DIR}/*.deb)
list(LENGTH package count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${WORK_DIR}, found: ${package}")
endif()

# Pedantic and informational tags are printed for the reader; errors and warnings fail, and so does
# any hardening tag (lintian rates a missing bindnow or fortify as information only).
execute_process(COMMAND lintian --fail-on error,warning --display-info --tag-display-limit 0 ${package}
                OUTPUT_VARIABLE report RESULT_VARIABLE result)
message("${report}")
if(NOT result EQUAL 0 OR report MATCHES "hardening-")
  message(FATAL_ERROR "lintian (${result}) finds fault with ${package}")
endif()

run(dpkg-deb -x ${package} ${WORK_DIR}/contents)
run(desktop-file-validate ${WORK_DIR}/contents/usr/share/applications/screensavers/sparkdrift.desktop)

execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C MANWIDTH=200 man -M ${WORK_DIR}/contents/usr/share/man 6 sparkdrift
                OUTPUT_VARIABLE page RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "man 6 sparkdrift failed (${result})")
endif()
foreach(part "--root" "--window-id id" "--count n" "--space n" "--max-fps n" "/s" "/c" "/p id"
             "EXIT STATUS" "64" "sparkdrift.ini" "XScreenSaver" "xsecurelock" "MATE")
  string(FIND "${page}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual does not name \"${part}\":\n${page}")
  endif()
endforeach()
