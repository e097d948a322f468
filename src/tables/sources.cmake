target_sources(wendrel_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/Tables.cpp ${CMAKE_CURRENT_LIST_DIR}/Tables.h)
