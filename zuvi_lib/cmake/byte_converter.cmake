# The device text codec (api::zuvi_device::byte_converter) uses ICU's
# converters for GB18030 and the UTF encodings.
find_package(ICU REQUIRED COMPONENTS uc)
target_link_libraries(zuvi_lib PRIVATE ICU::uc)
