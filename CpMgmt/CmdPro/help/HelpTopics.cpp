/*
 * Resolves the word after a help command into the full usage text, one page or a refusal, and
 * writes the result through the caller's sink. normalizeTopic drops one leading '-' and
 * upper-cases the word. findHelpTopic then scans the topic tables in a fixed order and returns the
 * first row whose word and OEM restriction fit, and only then tries DEFAULT. renderHelpTopic
 * dispatches on that result, and allHelpTopics lists the rows in the same scan order.
 */
#include "CpMgmt/CmdPro/help/HelpText.h"

#include <cctype>
#include <cstring>

namespace HelpText {

namespace {

const HelpTopicTable* const kTopicTables[] = {
    &kAdapterHelpTopics, &kAdapterPropertyHelpTopics, &kDriveHelpTopics,
    &kConfigHelpTopics,  &kSecurityHelpTopics,        &kVersionHelpTopics,
};

// What a help command without a topic word carries as its topic.
const char kDefaultTopic[] = "DEFAULT";

// Only one dash is dropped, so "--version" is compared as "-VERSION". A lone "-" passes the empty
// check in findHelpTopic and becomes an empty word. The cast to unsigned char keeps toupper
// defined for bytes above 127.
std::string normalizeTopic(const char* topic) {
    if (*topic == '-') {
        ++topic;
    }
    std::string word(topic);
    for (char& c : word) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return word;
}

// The pointer handed to the sink is valid only during the call, since it points into the string
// argument.
void emitLine(HelpTextSink sink, void* ctx, const std::string& text) { sink(ctx, text.c_str()); }

} // namespace

HelpTopicMatch findHelpTopic(const char* topic, uint8_t oemId) {
    if (topic == nullptr || *topic == '\0') {
        return HelpTopicMatch{HelpTopicKind::Usage, nullptr, std::string()};
    }
    // Compared whole: a longer topic (none of the words exceeds 21 characters) never matches.
    std::string word = normalizeTopic(topic);
    for (const HelpTopicTable* table : kTopicTables) {
        for (size_t i = 0; i < table->count; ++i) {
            const HelpTopic& row = table->rows[i];
            if (word == row.word && (row.onlyOemId == 0 || row.onlyOemId == oemId)) {
                return HelpTopicMatch{HelpTopicKind::Page, row.page, word};
            }
        }
    }
    // DEFAULT is tested after the tables, so a table row with that word would take precedence over
    // the usage text.
    if (word == kDefaultTopic) {
        return HelpTopicMatch{HelpTopicKind::Usage, nullptr, word};
    }
    return HelpTopicMatch{HelpTopicKind::Unknown, nullptr, word};
}

int renderHelpTopic(const char* topic, uint8_t oemId, HelpTextSink sink, void* ctx) {
    HelpTopicMatch match = findHelpTopic(topic, oemId);
    switch (match.kind) {
        case HelpTopicKind::Usage: renderUsage(oemId, sink, ctx); return 0;
        case HelpTopicKind::Page: renderHelpPage(*match.page, oemId, sink, ctx); return 0;
        case HelpTopicKind::Unknown: break;
    }
    // For "foo" this prints "Invalid input at or near token     FOO", echoing the normalized word,
    // and the call returns -1.
    emitLine(sink, ctx, "Invalid input at or near token     " + match.normalized + "\n");
    emitLine(sink, ctx, "Use -help to know command name\n");
    return -1;
}

// Rows are copied in the same table order findHelpTopic searches, without the OEM filter, so rows
// limited to other OEM ids are included.
std::vector<HelpTopic> allHelpTopics() {
    std::vector<HelpTopic> topics;
    for (const HelpTopicTable* table : kTopicTables) {
        topics.insert(topics.end(), table->rows, table->rows + table->count);
    }
    return topics;
}

} // namespace HelpText
