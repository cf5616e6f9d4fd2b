// Placeholder until the reader lands.
#include "model/item_reader.h"
#include "model/errors.h"
namespace plova {
struct ItemReader::Impl {};
std::unique_ptr<ItemReader> ItemReader::Open(const std::string&) { return nullptr; }
std::unique_ptr<ItemReader> ItemReader::FromBytes(std::string) { return nullptr; }
ItemReader::~ItemReader() = default;
bool ItemReader::AtEnd() { return true; }
void ItemReader::SkipLine() {}
std::int16_t ItemReader::ReadI16() { return 0; }
std::int32_t ItemReader::ReadI32() { return 0; }
float ItemReader::ReadF32() { return 0; }
std::string ItemReader::ReadText() { return {}; }
} // namespace plova
