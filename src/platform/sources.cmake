target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Database.cpp ${CMAKE_CURRENT_LIST_DIR}/Database.h
    ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp ${CMAKE_CURRENT_LIST_DIR}/Paths.h
    ${CMAKE_CURRENT_LIST_DIR}/UserData.cpp ${CMAKE_CURRENT_LIST_DIR}/UserData.h)
target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/Dialogs.h
    ${CMAKE_CURRENT_LIST_DIR}/Sounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Windows.cpp ${CMAKE_CURRENT_LIST_DIR}/Windows.h)
