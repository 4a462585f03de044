// Makes entries from the input bytes, exports them with either separator and imports the file
// into a fresh book: the entries that come back equal those that went out. The bytes pick
// characters from an alphabet of separators, quotes, spaces and characters in and outside
// Windows-1252; 0xFF ends a field and 0xFE an entry.
#include "addressbook_fuzzbook.h"

#include "addressbook/exchange.h"

#include <array>
#include <cstdlib>

namespace {

constexpr std::array<const char*, 16> kAlphabet = {
    "a", "B", "z", "0", " ", ",", "\t", "\"", "é", "Ω", "€", "'", ";", "-", "Ü", "x"};
constexpr std::size_t kMaxEntries = 8;

std::string Trimmed(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::vector<std::string>> entries(1, std::vector<std::string>(1));
    for (std::size_t i = 0; i < size && entries.size() <= kMaxEntries; ++i) {
        if (data[i] == 0xFE) {
            entries.emplace_back(1);
        } else if (data[i] == 0xFF) {
            if (entries.back().size() < 6)
                entries.back().emplace_back();
        } else {
            entries.back().back() += kAlphabet[data[i] % kAlphabet.size()];
        }
    }
    FuzzBook out;
    for (std::vector<std::string>& fields : entries) {
        fields.resize(6);
        const ab_Ref<IAddressEntry> entry = ab_NewEntry(out.Get());
        const ab_Ref<IPropertySet> values = ab_GetProperties(entry.Get());
        for (std::size_t f = 0; f < 6; ++f) {
            // The reader drops spaces around cells, and an entry needs a last name.
            std::string text = Trimmed(fields[f]);
            if (f == 2 && text.empty())
                text = "L";
            if (!text.empty())
                ab_SetText(values.Get(), ab_kExchangeFieldNames[f], text);
        }
        if (!ab_Save(entry.Get()))
            std::abort();
    }
    const std::vector<std::string> expected = out.Entries();
    const ab_ExchangeFields fields = ab_GetExchangeFields(out.Get());
    for (const char separator : {',', '\t'}) {
        const auto fail = [](std::uint32_t, const auto*) { std::abort(); };
        const std::vector<std::string> lines =
            ab_CollectExportLines(out.Get(), fields.simple, separator, fail);
        std::vector<std::string> names;
        for (const ab_ExchangeField& field : fields.simple)
            names.push_back(field.uiName);
        const std::string path = out.File("book.csv");
        if (!ab_WriteExportFile(path, ab_JoinCells(names, separator), lines))
            std::abort();
        FuzzBook in;
        ab_ImportTable table;
        if (ab_ReadImportFile(path, separator, table) != 0)
            std::abort();
        const ab_TargetMap targets = ab_MakeTargetMap(fields);
        ab_ImportPlan plan;
        if (!ab_MakeImportPlan(fields, targets, ab_AutoMap(targets, table.names), plan))
            std::abort();
        ab_ImportRecords(in.Get(), plan, table.records, 1, fail);
        if (in.Entries() != expected)
            std::abort();
    }
    return 0;
}
