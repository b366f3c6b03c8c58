# sparkdrift_wayland_protocols(VAR DIR XML...): the client header (<name>-client-protocol.h) and
# glue code (<name>-protocol.c) of each Wayland protocol XML, made by wayland-scanner into DIR; VAR
# lists them, for a target's sources (with DIR among its include folders).
function(sparkdrift_wayland_protocols var dir)
  find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
  set(files)
  foreach(protocol ${ARGN})
    get_filename_component(name ${protocol} NAME_WE)
    set(header ${dir}/${name}-client-protocol.h)
    set(code ${dir}/${name}-protocol.c)
    add_custom_command(
      OUTPUT ${header} ${code}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${WAYLAND_SCANNER} client-header ${protocol} ${header}
      COMMAND ${WAYLAND_SCANNER} private-code ${protocol} ${code}
      DEPENDS ${protocol}
      COMMENT "Generating the ${name} protocol code")
    list(APPEND files ${header} ${code})
  endforeach()
  set(${var} ${files} PARENT_SCOPE)
endfunction()
