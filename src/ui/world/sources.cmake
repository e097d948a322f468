target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/OpenRecord.cpp ${CMAKE_CURRENT_LIST_DIR}/OpenRecord.h
    ${CMAKE_CURRENT_LIST_DIR}/winCompareWorlds.cpp ${CMAKE_CURRENT_LIST_DIR}/winCompareWorlds.h
    ${CMAKE_CURRENT_LIST_DIR}/winFindInWorld.cpp ${CMAKE_CURRENT_LIST_DIR}/winFindInWorld.h
    ${CMAKE_CURRENT_LIST_DIR}/winWorldCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/winWorldCheck.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldHistory.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldHistory.h
    ${CMAKE_CURRENT_LIST_DIR}/winHistory.cpp ${CMAKE_CURRENT_LIST_DIR}/winHistory.h)
