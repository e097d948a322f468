target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Tables.cpp ${CMAKE_CURRENT_LIST_DIR}/Tables.h)
target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/winTables.cpp ${CMAKE_CURRENT_LIST_DIR}/winTables.h
    ${CMAKE_CURRENT_LIST_DIR}/winTableSize.cpp ${CMAKE_CURRENT_LIST_DIR}/winTableSize.h)
