# The self-updater checks downloaded builds with OpenSSL's libcrypto:
# BLAKE2b-512 digests of the files and the Ed25519 signature of the archive
# description.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
target_link_libraries(zuvi_driver_services PUBLIC OpenSSL::Crypto)
