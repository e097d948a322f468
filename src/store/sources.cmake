target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Globals.cpp ${CMAKE_CURRENT_LIST_DIR}/Globals.h)
target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GlobalsUi.cpp ${CMAKE_CURRENT_LIST_DIR}/GlobalsUi.h)
