// Imports the input bytes as a comma- and as a tab-separated file into a fresh address book,
// with the columns mapped by their names: every read ends in an answer, and only rows with a
// last name become entries.
#include "addressbook_fuzzbook.h"

#include "addressbook/exchange.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBook book;
    const std::string path = book.File("input.csv");
    if (!FuzzWriteFile(path, data, size))
        return 0;
    const ab_ExchangeFields fields = ab_GetExchangeFields(book.Get());
    const ab_TargetMap targets = ab_MakeTargetMap(fields);
    int imported = 0;
    for (const char separator : {',', '\t'}) {
        ab_ImportTable table;
        if (ab_ReadImportFile(path, separator, table) != 0)
            continue;
        for (const auto& record : table.records)
            if (record.size() != table.names.size())
                std::abort(); // a rectangular table
        ab_ImportPlan plan;
        if (!ab_MakeImportPlan(fields, targets, ab_AutoMap(targets, table.names), plan))
            continue;
        const ab_ImportOutcome outcome =
            ab_ImportRecords(book.Get(), plan, table.records, 1, [](std::uint32_t, const auto*) {});
        imported += outcome.imported;
    }
    const std::vector<std::string> entries = book.Entries();
    if (entries.size() != static_cast<std::size_t>(imported))
        std::abort();
    for (const std::string& entry : entries) {
        // First|Middle|Last|...: the last name is the third field.
        const std::size_t first = entry.find('|');
        const std::size_t second = entry.find('|', first + 1);
        if (entry[second + 1] == '|')
            std::abort();
    }
    return 0;
}
