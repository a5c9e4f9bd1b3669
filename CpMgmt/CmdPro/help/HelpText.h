// Text side of the version, usage and help commands. Everything is rendered through one sink so
// that the caller decides where the text goes (the catalog printer in the program, a buffer in
// tests); each call of the sink receives one formatted piece.
#ifndef NORVCLI_CPMGMT_CMDPRO_HELPTEXT_H
#define NORVCLI_CPMGMT_CMDPRO_HELPTEXT_H

#include "CpMgmt/CmdPro/help/HelpPages.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace HelpText {

typedef void (*HelpTextSink)(void* ctx, const char* text);

// The OEM id used when there is no controller or it does not answer.
constexpr uint8_t kDefaultOemId = 1;

// The tool's version number and build date (always 20 characters).
extern const char kAppVersionText[];
constexpr size_t kAppVersionTextLength = 20;

// Copies the version text with its terminating zero; dest holds at least 21 bytes.
char* copyAppVersionString(char* dest);

// "Vastrel2" under OEM id 8, else "NorvCli".
const char* programName(uint8_t oemId);

// The whole version banner for the controller's OEM id; the caller prints it as one text.
std::string formatVersionBanner(uint8_t oemId, const char* versionText);
void renderVersionBanner(uint8_t oemId, const char* versionText, HelpTextSink sink, void* ctx);

// The full usage text; the OEM id picks the program name and the variant pieces.
void renderUsage(uint8_t oemId, HelpTextSink sink, void* ctx);

// One help page, each piece formatted with programName(oemId).
void renderHelpPage(const HelpPage& page, uint8_t oemId, HelpTextSink sink, void* ctx);

enum class HelpTopicKind : uint8_t {
    Usage,   // empty topic or DEFAULT: the full usage text
    Page,    // a topic word: its page
    Unknown, // anything else
};

struct HelpTopicMatch {
    HelpTopicKind kind;
    const HelpPage* page;   // set for Page
    std::string normalized; // the topic upper-cased, one leading '-' dropped
};

// A topic is matched with or without one leading '-', in any case. DELETESECURITYKEY names a
// page only under OEM id 2.
HelpTopicMatch findHelpTopic(const char* topic, uint8_t oemId);

// What a help command prints after the banner: the usage text, the topic's page, or for an
// unknown topic the two refusal lines. Returns 0, or -1 for an unknown topic.
int renderHelpTopic(const char* topic, uint8_t oemId, HelpTextSink sink, void* ctx);

// Every topic word with its page, in lookup order (for listings and checks).
std::vector<HelpTopic> allHelpTopics();

} // namespace HelpText

#endif
