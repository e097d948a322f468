# Writes the publishing settings once, readable by the owner only. An existing file is kept,
# since it may hold the real account.
if(NOT EXISTS "${DEST}")
    get_filename_component(_dir "${DEST}" DIRECTORY)
    file(MAKE_DIRECTORY "${_dir}")
    file(COPY "${SOURCE}" DESTINATION "${_dir}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
endif()
