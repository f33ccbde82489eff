# Mestro, the online unit's engine, carries no user interface: no display, drawing or widget
# library is loaded with it (ldd), and no code of the window tree, drawing context, widgets,
# graphs, dialogs, screens or modules is linked into it (its symbols).
#   cmake -DPROGRAM=<Mestro> -P check_mestro_links.cmake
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
  " (ui|gfx|ui_headless|ui_sdl)::[A-Za-z_]+|(MyDialog|CMsgDlg|CNotifyWnd|CGraph|CGraphWnd|CKT7Dlg|Screen|ScreenModul|ScreenLauncher|ModalParamDlg)::[A-Za-z_~]+"
  ui_symbols "${symbols}")
if(ui_symbols)
  list(REMOVE_DUPLICATES ui_symbols)
  list(SUBLIST ui_symbols 0 10 shown)
  message(FATAL_ERROR "Mestro links user-interface code: ${shown}")
endif()
message(STATUS "Mestro links no user interface")
