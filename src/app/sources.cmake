target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/App.cpp ${CMAKE_CURRENT_LIST_DIR}/App.h
    ${CMAKE_CURRENT_LIST_DIR}/MenuTarget.h)
