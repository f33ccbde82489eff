cmake_policy(SET CMP0057 NEW)
# Mestro, the online unit's engine, carries no user interface: none of the project's
# window, drawing, widget, graph, dialog, tool or screen libraries is in its link closure
# (LIBRARIES, comma-separated), no display, drawing or widget library is loaded with it
# (ldd), and no code of the window tree, drawing context, widgets, graphs, dialogs, screens
# or modules is linked into it (its symbols).
#   cmake -DPROGRAM=<Mestro> -DLIBRARIES=<lib,lib,...> -P check_mestro_links.cmake
string(REPLACE "," ";" libraries "${LIBRARIES}")
if(NOT "engine_build" IN_LIST libraries)
  message(FATAL_ERROR "no link closure given (LIBRARIES=${LIBRARIES})")
endif()
set(drawing_libraries)
foreach(library IN ITEMS ui ui_headless ui_sdl gfx html_view system_gui widgets graphs dialogs
                         tools shell modules self_test animation animation_screens balancing
                         balancing_screens calculator_pages vantri)
  if(library IN_LIST libraries)
    list(APPEND drawing_libraries ${library})
  endif()
endforeach()
if(drawing_libraries)
  message(FATAL_ERROR "Mestro links the user-interface libraries ${drawing_libraries}")
endif()
execute_process(COMMAND ldd ${PROGRAM} OUTPUT_VARIABLE loaded RESULT_VARIABLE ldd_result)
if(NOT ldd_result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "lib(SDL2|cairo|pango|gdk_pixbuf|rsvg|fontconfig|X11|GL)[^ \t\n]*" ui_libraries "${loaded}")
if(ui_libraries)
  message(FATAL_ERROR "Mestro loads user-interface libraries: ${ui_libraries}")
endif()
execute_process(COMMAND nm -C ${PROGRAM} OUTPUT_VARIABLE symbols RESULT_VARIABLE nm_result)
string(LENGTH "${symbols}" symbol_bytes)
if(NOT nm_result EQUAL 0 OR symbol_bytes LESS 10000)
  message(FATAL_ERROR "no symbols read from ${PROGRAM}")
endif()
string(REGEX MATCHALL
  " (ui|gfx|ui_headless|ui_sdl|widgets)::[A-Za-z_]+|(MyDialog|CMsgDlg|CNotifyWnd|CGraph|CGraphWnd|CKT7Dlg|Screen|ScreenModul|ScreenLauncher|ModalParamDlg)::[A-Za-z_~]+"
  ui_symbols "${symbols}")
if(ui_symbols)
  list(REMOVE_DUPLICATES ui_symbols)
  list(SUBLIST ui_symbols 0 10 shown)
  message(FATAL_ERROR "Mestro links user-interface code: ${shown}")
endif()
message(STATUS "Mestro links no user interface")
