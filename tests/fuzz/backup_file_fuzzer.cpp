// Backup files, which a user may pick from anywhere: decoded, and when one is
// accepted its segments lie back to back inside the file and its encoding
// gives the file again (the header's bytes after the text excepted).
//
// Input: the file's bytes.
#include <cstdint>
#include <span>

#include "fuzz_support.hpp"
#include "pages/backup_restore/backup_data.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zuvi_fuzz::silence_standard_output();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> file(data, size);
  const auto backup = ZuviBak::fromBytes(file);
  if (!backup) return 0;
  std::size_t total = ZuviBak::kFileHead;
  for (const ZuviBakSegment& segment : backup->segments) {
    zuvi_fuzz::require(segment.bytes().size() == ZuviBakSegment::kHeadSize + segment.dataLen());
    total += segment.bytes().size();
  }
  zuvi_fuzz::require(total == size);
  const BackupBytes image = backup->bytes();
  zuvi_fuzz::require(image.size() == size);
  zuvi_fuzz::require(std::equal(image.begin() + ZuviBak::kHeaderSize, image.end(), file.begin() + ZuviBak::kHeaderSize));
  return 0;
}
