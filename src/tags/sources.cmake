# The tag checker's scan has no widgets (the fuzz target links it); the script field and the
# windows are widgets.
target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/TagChecker.cpp ${CMAKE_CURRENT_LIST_DIR}/TagChecker.h)
target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/tagEditor.cpp ${CMAKE_CURRENT_LIST_DIR}/tagEditor.h
    ${CMAKE_CURRENT_LIST_DIR}/winTags.cpp ${CMAKE_CURRENT_LIST_DIR}/winTags.h
    ${CMAKE_CURRENT_LIST_DIR}/winTagReference.cpp ${CMAKE_CURRENT_LIST_DIR}/winTagReference.h
    ${CMAKE_CURRENT_LIST_DIR}/winFormulaHelp.cpp ${CMAKE_CURRENT_LIST_DIR}/winFormulaHelp.h)
