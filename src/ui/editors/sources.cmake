target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/RecordEditor.cpp ${CMAKE_CURRENT_LIST_DIR}/RecordEditor.h
    ${CMAKE_CURRENT_LIST_DIR}/EquipmentEditor.cpp ${CMAKE_CURRENT_LIST_DIR}/EquipmentEditor.h
    ${CMAKE_CURRENT_LIST_DIR}/winArmor.cpp ${CMAKE_CURRENT_LIST_DIR}/winArmor.h
    ${CMAKE_CURRENT_LIST_DIR}/winWeapons.cpp ${CMAKE_CURRENT_LIST_DIR}/winWeapons.h
    ${CMAKE_CURRENT_LIST_DIR}/winEquipment.cpp ${CMAKE_CURRENT_LIST_DIR}/winEquipment.h
    ${CMAKE_CURRENT_LIST_DIR}/Registry.cpp ${CMAKE_CURRENT_LIST_DIR}/Registry.h)
