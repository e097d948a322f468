target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/winInit.cpp ${CMAKE_CURRENT_LIST_DIR}/winInit.h
    ${CMAKE_CURRENT_LIST_DIR}/winNewWorld.cpp ${CMAKE_CURRENT_LIST_DIR}/winNewWorld.h
    ${CMAKE_CURRENT_LIST_DIR}/winPrefs.cpp ${CMAKE_CURRENT_LIST_DIR}/winPrefs.h
    ${CMAKE_CURRENT_LIST_DIR}/winProgress.cpp ${CMAKE_CURRENT_LIST_DIR}/winProgress.h
    ${CMAKE_CURRENT_LIST_DIR}/winSaveChanges.cpp ${CMAKE_CURRENT_LIST_DIR}/winSaveChanges.h
    ${CMAKE_CURRENT_LIST_DIR}/winUpdateAdd.cpp ${CMAKE_CURRENT_LIST_DIR}/winUpdateAdd.h)
