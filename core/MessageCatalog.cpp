#include "MessageCatalog.h"

#include <algorithm>
#include <vector>

namespace {

// Row positions ordered by id, built once. The order is stable so that, should an id ever stand
// twice, the row written first is still the one found.
const std::vector<unsigned int>& rowsById() {
    static const std::vector<unsigned int> order = [] {
        std::vector<unsigned int> rows(kMessageCatalogSize);
        for (unsigned int i = 0; i < kMessageCatalogSize; ++i)
            rows[i] = i;
        std::stable_sort(rows.begin(), rows.end(),
                         [](unsigned int a, unsigned int b) { return kMessageCatalog[a].id < kMessageCatalog[b].id; });
        return rows;
    }();
    return order;
}

} // namespace

const char* messageCatalogText(unsigned int id) {
    const std::vector<unsigned int>& rows = rowsById();
    auto found = std::lower_bound(rows.begin(), rows.end(), id, [](unsigned int row, unsigned int wanted) {
        return kMessageCatalog[row].id < wanted;
    });
    if (found == rows.end() || kMessageCatalog[*found].id != id)
        return nullptr;
    return kMessageCatalog[*found].text;
}
