#ifndef NORVCLI_FRONTEND_PARSEDOBJECT_H
#define NORVCLI_FRONTEND_PARSEDOBJECT_H

// One command of the command line with every value its options gave, made ready for one
// controller: the only thing that passes from a command parser to a command processor.

#include <stdint.h>

class ParsedObject {
public:
    ParsedObject(uint16_t commandId, uint8_t adapter) : commandId_(commandId), adapter_(adapter) {}
    virtual ParsedObject* clone() const = 0;
    virtual ~ParsedObject() = 0;

    uint16_t getCommandId() const { return commandId_; }
    uint8_t getAdapter() const { return adapter_; }
    // The dispatcher renumbers each per-controller copy when all adapters were selected.
    void setAdapter(uint8_t adapter) { adapter_ = adapter; }

    // Copies are made only through clone: a member-wise copy would share owned lists and
    // miss the drive-list holder count.
    ParsedObject(const ParsedObject&) = delete;
    ParsedObject& operator=(const ParsedObject&) = delete;

private:
    uint16_t commandId_;
    uint8_t adapter_;
};

inline ParsedObject::~ParsedObject() {}

#endif
