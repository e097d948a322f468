target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/plistBinary.cpp ${CMAKE_CURRENT_LIST_DIR}/plistBinary.h
    ${CMAKE_CURRENT_LIST_DIR}/plistBinaryFormat.h
    ${CMAKE_CURRENT_LIST_DIR}/plistBinaryReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plistBinaryWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plistDict.cpp ${CMAKE_CURRENT_LIST_DIR}/plistDict.h
    ${CMAKE_CURRENT_LIST_DIR}/plistDocument.cpp ${CMAKE_CURRENT_LIST_DIR}/plistDocument.h
    ${CMAKE_CURRENT_LIST_DIR}/plistKeyCursor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plistMap.h
    ${CMAKE_CURRENT_LIST_DIR}/plistReader.cpp ${CMAKE_CURRENT_LIST_DIR}/plistReading.h
    ${CMAKE_CURRENT_LIST_DIR}/plistTree.h
    ${CMAKE_CURRENT_LIST_DIR}/plistStream.cpp ${CMAKE_CURRENT_LIST_DIR}/plistStream.h
    ${CMAKE_CURRENT_LIST_DIR}/plistText.cpp ${CMAKE_CURRENT_LIST_DIR}/plistText.h
    ${CMAKE_CURRENT_LIST_DIR}/plistTypeNames.cpp ${CMAKE_CURRENT_LIST_DIR}/plistTypeNames.h
    ${CMAKE_CURRENT_LIST_DIR}/plistValues.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plistXmlReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plistXmlWriter.cpp)
