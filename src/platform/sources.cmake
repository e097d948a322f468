target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Backup.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CaseRule.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ChangeRecorder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Database.cpp ${CMAKE_CURRENT_LIST_DIR}/Database.h
    ${CMAKE_CURRENT_LIST_DIR}/DatabaseInternal.h
    ${CMAKE_CURRENT_LIST_DIR}/PendingJournal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordSet.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordSet.h
    ${CMAKE_CURRENT_LIST_DIR}/Paths.cpp ${CMAKE_CURRENT_LIST_DIR}/Paths.h
    ${CMAKE_CURRENT_LIST_DIR}/UserData.cpp ${CMAKE_CURRENT_LIST_DIR}/UserData.h)
target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Dialogs.cpp ${CMAKE_CURRENT_LIST_DIR}/Dialogs.h
    ${CMAKE_CURRENT_LIST_DIR}/Sounds.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Windows.cpp ${CMAKE_CURRENT_LIST_DIR}/Windows.h)
