# The settings store reads the device filter preference with an
# order-keeping JSON parser.
find_package(nlohmann_json 3 REQUIRED)
target_link_libraries(zuvi_driver_services PUBLIC nlohmann_json::nlohmann_json)
