target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/GlobalsUi.cpp ${CMAKE_CURRENT_LIST_DIR}/GlobalsUi.h)
