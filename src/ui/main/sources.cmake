target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/winMain.cpp ${CMAKE_CURRENT_LIST_DIR}/winMain.h
    ${CMAKE_CURRENT_LIST_DIR}/winMainLists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MainToolbar.cpp ${CMAKE_CURRENT_LIST_DIR}/MainToolbar.h
    ${CMAKE_CURRENT_LIST_DIR}/ToolbarIcons.cpp ${CMAKE_CURRENT_LIST_DIR}/ToolbarIcons.h)
