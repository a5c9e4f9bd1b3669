#ifndef NORVCLI_FRONTEND_PARSEDOBJECTBASES_H
#define NORVCLI_FRONTEND_PARSEDOBJECTBASES_H

// What the parsed objects of every command family share: the drive reference of copied drive
// lists, the holder of a drive list shared by all objects of one command line, the intermediate
// bases of the logical-drive, creation and host-caching commands, and the copy helpers that make
// each clone independent of the object it was cloned from.

#include <stdint.h>

#include "List.h"
#include "CppStr.h"
#include "core/EnclSlotId.h"
#include "ParsedObject.h"

// Number of live parsed objects that hold DRIVES as their shared drive list (null included).
int32_t sharedDriveListHolders(const ArrayList<EnclSlotId*>* drives);

// One drive of a drive list that a parsed object copied for itself.
class PdIdListObject {
public:
    // The two further values are carried for the creation parsers, which pass -1; nothing reads them.
    PdIdListObject(uint16_t enclId, uint8_t slotId, int32_t reserved1, int32_t reserved2)
        : enclId_(enclId), slotId_(slotId), reserved1_(reserved1), reserved2_(reserved2) {}
    virtual ~PdIdListObject() {}

    uint16_t getEnclId() const { return enclId_; }
    uint8_t getSlotId() const { return slotId_; }

private:
    PdIdListObject(const PdIdListObject&) = delete;
    PdIdListObject& operator=(const PdIdListObject&) = delete;

    uint16_t enclId_;
    uint8_t slotId_;
    // Reserved room of the object; nothing reads it.
    [[maybe_unused]] int32_t reserved1_;
    [[maybe_unused]] int32_t reserved2_;
};

// The drive list a parser built from a bracketed enclosure:slot list. Every parsed object of the
// command line, and every clone the dispatcher makes for all controllers, keeps the same list;
// the holder of that list destroyed last frees it with its drives, whatever the order of
// destruction, and whatever objects of other lines still live.
class SharedDriveList {
public:
    explicit SharedDriveList(ArrayList<EnclSlotId*>* drives);
    ~SharedDriveList();

    ArrayList<EnclSlotId*>* get() const { return drives_; }

private:
    SharedDriveList(const SharedDriveList&) = delete;
    SharedDriveList& operator=(const SharedDriveList&) = delete;

    ArrayList<EnclSlotId*>* drives_;
};

// Copy helpers. Each returns storage that the calling object owns from then on.
void copyByteList(const ArrayList<unsigned char>* source, ArrayList<unsigned char>& target);
// A new list (capacity 4) holding the bytes of source, or null when source is null.
ArrayList<unsigned char>* newByteListCopy(const ArrayList<unsigned char>* source);
// A new list of new drives (enclosure id and slot of each source drive, -1 for the rest), made
// with the given capacity; null when source is null.
ArrayList<PdIdListObject*>* newPdIdListCopy(const ArrayList<PdIdListObject*>* source, uint8_t capacity = 4);
// The same for a list the processors read as a field: an empty list, never null, when source is null.
ArrayList<PdIdListObject*>* newOwnPdIdList(const ArrayList<PdIdListObject*>* source);
// Deletes every drive of the list, then the list; null is accepted.
void deletePdIdList(ArrayList<PdIdListObject*>* drives);
// A new zero-terminated copy of name, or null when name is null.
char* newNameCopy(const char* name);
// Overwrites the characters of a key or passphrase before its buffer goes back to the allocator.
void wipeSecret(string& secret);

// A command whose object carries nothing beyond the command code and the adapter.
template <class Self>
class PlainParsedObject : public ParsedObject {
public:
    PlainParsedObject(uint16_t commandId, uint8_t adapter) : ParsedObject(commandId, adapter) {}
    ParsedObject* clone() const override { return new Self(getCommandId(), getAdapter()); }
};

// Base of the logical-drive commands: the logical drives of -L (64 stands for -LALL).
class LdParsedObject : public ParsedObject {
public:
    // A null list gives an empty one.
    LdParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t adapter);
    ParsedObject* clone() const override;
    ~LdParsedObject() override;

    uint8_t getLdCount() const { return lds_.getCount(); }
    // 64 (all logical drives) for an index at or past the end.
    uint8_t getLdAt(uint8_t index) const;
    const ArrayList<unsigned char>* getLdList() const { return &lds_; }

private:
    ArrayList<unsigned char> lds_;
};

// A logical-drive command whose object carries nothing beyond the logical drives.
template <class Self>
class PlainLdParsedObject : public LdParsedObject {
public:
    PlainLdParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t adapter)
        : LdParsedObject(commandId, lds, adapter) {}
    ParsedObject* clone() const override { return new Self(getCommandId(), getLdList(), getAdapter()); }
};

// Options of a new logical drive. The creation processors read them as fields; 255 (0xFFFF for
// the strip size, 25 for the power-saving policy, 0 for encryption) means the option was absent.
class CfgParsedObject : public ParsedObject {
public:
    CfgParsedObject(uint16_t commandId, uint8_t raidLevel, uint8_t readPolicy, uint8_t writePolicy, uint8_t ioPolicy,
                    uint8_t cachedBadBbu, uint16_t stripSize, uint8_t encryption, uint8_t powerPolicy, uint8_t adapter)
        : ParsedObject(commandId, adapter), raidLevel(raidLevel), readPolicy(readPolicy), writePolicy(writePolicy),
          ioPolicy(ioPolicy), cachedBadBbu(cachedBadBbu), stripSize(stripSize), encryption(encryption),
          powerPolicy(powerPolicy) {}
    ~CfgParsedObject() override = 0;

    uint8_t raidLevel;
    uint8_t readPolicy;   // 0 read ahead, 2 no read ahead
    uint8_t writePolicy;  // 0 write back, 1 write through
    uint8_t ioPolicy;     // 0 cached, 1 direct
    uint8_t cachedBadBbu; // 1 keep write caching on a bad battery, 0 not
    uint16_t stripSize;
    uint8_t encryption;  // 1 FDE, 2 controller based, 3 secure
    uint8_t powerPolicy; // 0 default, 1 automatic, 2 maximum, 6 maximum without caching, 254 none
};

// Base of the host-caching command, which names its card with an option of its own: the
// adapter is always 0.
class VmohParsedObject : public ParsedObject {
public:
    explicit VmohParsedObject(uint16_t commandId) : ParsedObject(commandId, 0) {}
    ~VmohParsedObject() override = 0;
};

// The code a parsed object carries for the command keyword typed: the keywords that share a
// processor with another command travel under that command's code.
uint16_t carriedCommandCode(uint16_t typedCode);

#endif
