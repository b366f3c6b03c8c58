# Builds the Debian package with cpack and checks it as a distribution would: lintian with no error
# and no warning, and the desktop entry it installs through desktop-file-validate.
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

# Pedantic and informational tags are printed for the reader; only errors and warnings fail.
run(lintian --fail-on error,warning --display-info --tag-display-limit 0 ${package})

run(dpkg-deb -x ${package} ${WORK_DIR}/contents)
run(desktop-file-validate ${WORK_DIR}/contents/usr/share/applications/screensavers/sparkdrift.desktop)
