target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ListBox.cpp ${CMAKE_CURRENT_LIST_DIR}/ListBox.h
    ${CMAKE_CURRENT_LIST_DIR}/ListboxKeypress.cpp ${CMAKE_CURRENT_LIST_DIR}/ListboxKeypress.h
    ${CMAKE_CURRENT_LIST_DIR}/FilterField.cpp ${CMAKE_CURRENT_LIST_DIR}/FilterField.h
    ${CMAKE_CURRENT_LIST_DIR}/FieldArray.cpp ${CMAKE_CURRENT_LIST_DIR}/FieldArray.h
    ${CMAKE_CURRENT_LIST_DIR}/Separators.cpp ${CMAKE_CURRENT_LIST_DIR}/Separators.h
    ${CMAKE_CURRENT_LIST_DIR}/Accessibility.cpp ${CMAKE_CURRENT_LIST_DIR}/Accessibility.h
    ${CMAKE_CURRENT_LIST_DIR}/ListBoxAccessible.cpp ${CMAKE_CURRENT_LIST_DIR}/ListBoxAccessible.h)
