target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Globals.cpp ${CMAKE_CURRENT_LIST_DIR}/Globals.h
    ${CMAKE_CURRENT_LIST_DIR}/TypeLevelList.cpp ${CMAKE_CURRENT_LIST_DIR}/TypeLevelList.h
    ${CMAKE_CURRENT_LIST_DIR}/FeatBenefits.cpp ${CMAKE_CURRENT_LIST_DIR}/FeatBenefits.h
    ${CMAKE_CURRENT_LIST_DIR}/DomainSpells.cpp ${CMAKE_CURRENT_LIST_DIR}/DomainSpells.h)
target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GlobalsUi.cpp ${CMAKE_CURRENT_LIST_DIR}/GlobalsUi.h)
