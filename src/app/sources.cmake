target_sources(wendrel_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/App.cpp ${CMAKE_CURRENT_LIST_DIR}/App.h
    ${CMAKE_CURRENT_LIST_DIR}/CommandLine.cpp ${CMAKE_CURRENT_LIST_DIR}/CommandLine.h
    ${CMAKE_CURRENT_LIST_DIR}/CsvCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/CsvCommand.h
    ${CMAKE_CURRENT_LIST_DIR}/Editors.cpp ${CMAKE_CURRENT_LIST_DIR}/Editors.h
    ${CMAKE_CURRENT_LIST_DIR}/MenuBar.cpp ${CMAKE_CURRENT_LIST_DIR}/MenuBar.h
    ${CMAKE_CURRENT_LIST_DIR}/MenuTarget.h
    ${CMAKE_CURRENT_LIST_DIR}/NoWorldWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/NoWorldWindow.h
    ${CMAKE_CURRENT_LIST_DIR}/Termination.cpp ${CMAKE_CURRENT_LIST_DIR}/Termination.h
    ${CMAKE_CURRENT_LIST_DIR}/WorldTextCommands.cpp)
