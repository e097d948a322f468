target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Globals.cpp ${CMAKE_CURRENT_LIST_DIR}/Globals.h
    ${CMAKE_CURRENT_LIST_DIR}/StoredForms.cpp ${CMAKE_CURRENT_LIST_DIR}/StoredForms.h
    ${CMAKE_CURRENT_LIST_DIR}/TypeLevelList.cpp ${CMAKE_CURRENT_LIST_DIR}/TypeLevelList.h
    ${CMAKE_CURRENT_LIST_DIR}/FeatBenefits.cpp ${CMAKE_CURRENT_LIST_DIR}/FeatBenefits.h
    ${CMAKE_CURRENT_LIST_DIR}/DomainSpells.cpp ${CMAKE_CURRENT_LIST_DIR}/DomainSpells.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldCheck.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldCheck.h
    ${CMAKE_CURRENT_LIST_DIR}/NearNames.cpp ${CMAKE_CURRENT_LIST_DIR}/NearNames.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldReferences.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldReferences.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldSearch.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldSearch.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldTables.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldTables.h
    ${CMAKE_CURRENT_LIST_DIR}/Renames.cpp ${CMAKE_CURRENT_LIST_DIR}/Renames.h
    ${CMAKE_CURRENT_LIST_DIR}/ChangeSet.cpp ${CMAKE_CURRENT_LIST_DIR}/ChangeSet.h
    ${CMAKE_CURRENT_LIST_DIR}/World.cpp ${CMAKE_CURRENT_LIST_DIR}/World.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldScriptOps.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldReplay.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldCreation.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldCreation.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldText.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldText.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldTextImport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WorldDiff.cpp ${CMAKE_CURRENT_LIST_DIR}/WorldDiff.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldImport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/RecordImport.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordImport.h
    ${CMAKE_CURRENT_LIST_DIR}/CsvTable.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvTable.h
    ${CMAKE_CURRENT_LIST_DIR}/CsvTransfer.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvTransfer.h)
