// Where each command line goes, as the program itself routes it: scripts/command-map.sh feeds
// command lines on standard input, one a line, and reads one record a line from the file named
// by the only argument (the scanner echoes some characters on standard output), tab-separated:
//
//     OUTCOME  PARSER  PARSED-OBJECTS  PROCESSORS
//
// OUTCOME is "parsed", "word-refused" (the grammar refuses the command word itself), "refused"
// (the grammar refuses a later word), "unparsed" (the parser refused the line) or "no-parser".
// PARSER is the class the parser factory makes for the first word's code (also where the grammar
// or the parser refuses the line), the other two the
// classes of the objects the parse made and of the processors their codes reach, comma-separated,
// "CpControllerMgmt" where the dispatcher answers the command itself. "-" stands for none.
// Nothing is sent anywhere: the lines are parsed, never run.

#include "CpMgmt/CommandProcessor.h"
#include "CpMgmt/CpControllerMgmt.h"
#include "core/CtPrint.h"
#include "core/Logs.h"
#include "frontend/KeywordTable.h"
#include "frontend/Parser.h"
#include "frontend/ParserFactory.h"
#include "frontend/TokenCodes.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <unistd.h>

namespace {

// The class's name as its source spells it (a class of a file's own namespace included).
std::string className(const std::type_info& type) {
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    static const std::string anonymous = "(anonymous namespace)::";
    for (size_t at = text.find(anonymous); at != std::string::npos; at = text.find(anonymous))
        text.erase(at, anonymous.size());
    return text;
}

// The class of the parser the factory makes for the command word WORD; "-" when none.
std::string parserOf(const std::string& word) {
    uint16_t code = TOKEN_UNKNOWN, next = 0;
    lookupKeyword(kCommandContext, word.c_str() + (word[0] == '-' ? 1 : 0), &code, &next);
    Parser* parser = code != TOKEN_UNKNOWN ? ParserFactory::getInstance()->create(code) : nullptr;
    const std::string name = parser != nullptr ? className(typeid(*parser)) : "-";
    delete parser;
    return name;
}

std::string joined(const std::set<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ",") + name;
    return text.empty() ? "-" : text;
}

std::string upper(std::string word) {
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// The word the grammar's one error line names, upper-cased; empty when it printed none.
std::string refusedWord(const std::string& printed) {
    static const std::string lead = "at or near token ";
    const size_t at = printed.find(lead);
    if (at == std::string::npos)
        return "";
    std::istringstream rest(printed.substr(at + lead.size()));
    std::string word;
    rest >> word;
    return upper(word);
}

class Capture {
public:
    Capture() {
        char name[] = "/tmp/norvcli-command-map-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        path_ = name;
        CtPrint* printer = CtPrint::getInstance();
        printer->setMode(CtPrint::MODE_OUTPUT_LOG);
        printer->setPageLines(0);
        printer->setLogFileName(string(path_.c_str()));
    }
    ~Capture() { unlink(path_.c_str()); }
    void clear() const { std::ofstream(path_, std::ios::trunc); }
    std::string text() const {
        std::ifstream in(path_);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

private:
    std::string path_;
};

std::string route(const std::string& line, const Capture& capture) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first.empty())
        return "refused\t-\t-\t-";
    const std::string parserName = parserOf(first);
    capture.clear();
    Tokenizer tokenizer;
    TokenList* tokens = tokenizer.tokenize(string(line.c_str()));
    if (tokens == nullptr || tokens->getCount() == 0) {
        const bool atWord = refusedWord(capture.text()) == upper(first);
        return std::string(atWord ? "word-refused\t" : "refused\t") + parserName + "\t-\t-";
    }
    Parser* parser = ParserFactory::getInstance()->create(tokens->get(0)->getId());
    if (parser == nullptr)
        return "no-parser\t-\t-\t-";
    ParsedObjectList* objects = parser->parse(tokens);
    delete parser;
    if (objects == nullptr)
        return "unparsed\t" + parserName + "\t-\t-";
    std::set<std::string> objectNames, processorNames;
    for (unsigned int i = 0; i < objects->getCount(); ++i) {
        ParsedObject* object = objects->get(static_cast<unsigned char>(i));
        objectNames.insert(className(typeid(*object)));
        if (CpControllerMgmt::answersItself(object->getCommandId())) {
            processorNames.insert("CpControllerMgmt");
            continue;
        }
        CommandProcessor* processor = CpFactory::getInstance()->createProcessor(nullptr, object);
        if (processor != nullptr)
            processorNames.insert(className(typeid(*processor)));
        delete processor;
    }
    deleteParsedObjects(objects);
    return "parsed\t" + parserName + "\t" + joined(objectNames) + "\t" + joined(processorNames);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: command-map RECORDS-FILE < LINES\n";
        return 2;
    }
    std::ofstream records(argv[1], std::ios::trunc);
    if (!records) {
        std::cerr << "command-map: cannot write " << argv[1] << '\n';
        return 1;
    }
    AppLog::setMode(LOG_MODE_OFF);
    DebugLog::setMode(LOG_MODE_OFF);
    Capture capture;
    std::string line;
    while (std::getline(std::cin, line))
        records << route(line, capture) << '\n';
    records.close();
    return records ? 0 : 1;
}
