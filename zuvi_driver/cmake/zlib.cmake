# CRC-32 (of downloaded menu images) comes from zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(zuvi_driver_page_configuration_frame PRIVATE ZLIB::ZLIB)
