target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/plistControls.cpp ${CMAKE_CURRENT_LIST_DIR}/plistControls.h)
