target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/winSaveChanges.cpp ${CMAKE_CURRENT_LIST_DIR}/winSaveChanges.h
    ${CMAKE_CURRENT_LIST_DIR}/winUpdateAdd.cpp ${CMAKE_CURRENT_LIST_DIR}/winUpdateAdd.h)
