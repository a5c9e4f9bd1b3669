#include "ParsedObjectBases.h"

#include <string.h>

#include <map>

namespace {
// The holders of each list: the objects are made from the list itself (the parser hands the same
// one to every object of its line, a clone the one of its source), not from one another.
std::map<const ArrayList<EnclSlotId*>*, int32_t>& holders() {
    static std::map<const ArrayList<EnclSlotId*>*, int32_t> counts;
    return counts;
}
} // namespace

int32_t sharedDriveListHolders(const ArrayList<EnclSlotId*>* drives) {
    std::map<const ArrayList<EnclSlotId*>*, int32_t>::const_iterator found = holders().find(drives);
    return found == holders().end() ? 0 : found->second;
}

SharedDriveList::SharedDriveList(ArrayList<EnclSlotId*>* drives) : drives_(drives) { ++holders()[drives_]; }

SharedDriveList::~SharedDriveList() {
    std::map<const ArrayList<EnclSlotId*>*, int32_t>::iterator found = holders().find(drives_);
    if (found == holders().end() || --found->second > 0)
        return;
    holders().erase(found);
    if (drives_ == 0) {
        return;
    }
    for (uint8_t i = 0; i < drives_->getCount(); ++i) {
        delete drives_->get(i);
    }
    delete drives_;
}

void copyByteList(const ArrayList<unsigned char>* source, ArrayList<unsigned char>& target) {
    if (source == 0) {
        return;
    }
    for (uint8_t i = 0; i < source->getCount(); ++i) {
        target.add(source->get(i));
    }
}

ArrayList<unsigned char>* newByteListCopy(const ArrayList<unsigned char>* source) {
    if (source == 0) {
        return 0;
    }
    ArrayList<unsigned char>* copy = new ArrayList<unsigned char>(4);
    if (copy != 0) {
        copyByteList(source, *copy);
    }
    return copy;
}

ArrayList<PdIdListObject*>* newPdIdListCopy(const ArrayList<PdIdListObject*>* source, uint8_t capacity) {
    if (source == 0) {
        return 0;
    }
    ArrayList<PdIdListObject*>* copy = new ArrayList<PdIdListObject*>(capacity);
    if (copy == 0) {
        return 0;
    }
    for (uint8_t i = 0; i < source->getCount(); ++i) {
        const PdIdListObject* drive = source->get(i);
        if (drive == 0) {
            continue;
        }
        PdIdListObject* own = new PdIdListObject(drive->getEnclId(), drive->getSlotId(), -1, -1);
        if (own != 0) {
            copy->add(own);
        }
    }
    return copy;
}

ArrayList<PdIdListObject*>* newOwnPdIdList(const ArrayList<PdIdListObject*>* source) {
    if (source == 0) {
        return new ArrayList<PdIdListObject*>(4);
    }
    return newPdIdListCopy(source);
}

void deletePdIdList(ArrayList<PdIdListObject*>* drives) {
    if (drives == 0) {
        return;
    }
    for (uint8_t i = 0; i < drives->getCount(); ++i) {
        delete drives->get(i);
    }
    delete drives;
}

char* newNameCopy(const char* name) {
    if (name == 0) {
        return 0;
    }
    size_t length = strlen(name);
    char* copy = new char[length + 1];
    if (copy != 0) {
        memcpy(copy, name, length + 1);
    }
    return copy;
}

void wipeSecret(string& secret) {
    // Written through a volatile pointer so that the stores survive although the buffer is
    // released right after.
    int length = secret.length();
    if (length == 0) {
        return;
    }
    volatile char* text = &secret[0];
    for (int i = 0; i < length; ++i) {
        text[i] = 0;
    }
}

LdParsedObject::LdParsedObject(uint16_t commandId, const ArrayList<unsigned char>* lds, uint8_t adapter)
    : ParsedObject(commandId, adapter), lds_(4) {
    copyByteList(lds, lds_);
}

ParsedObject* LdParsedObject::clone() const { return new LdParsedObject(getCommandId(), &lds_, getAdapter()); }

LdParsedObject::~LdParsedObject() {}

uint8_t LdParsedObject::getLdAt(uint8_t index) const {
    if (index >= lds_.getCount()) {
        return 64;
    }
    return lds_.get(index);
}

CfgParsedObject::~CfgParsedObject() {}

VmohParsedObject::~VmohParsedObject() {}

namespace {

struct CarriedCode {
    uint16_t typed;
    uint16_t carried;
};

// PDMARKMISSING, PDGETMISSING and PDLOCATE run through the drive-online processor, which tells
// them apart by the object's operation; DELETESECURITYKEY runs through the destroy-key processor,
// which reads the object's typed-as-delete flag.
const CarriedCode carriedCodes[] = {
    {42, 39},
    {43, 39},
    {45, 39},
    {108, 87},
};

} // namespace

uint16_t carriedCommandCode(uint16_t typedCode) {
    for (size_t i = 0; i < sizeof carriedCodes / sizeof carriedCodes[0]; ++i) {
        if (carriedCodes[i].typed == typedCode) {
            return carriedCodes[i].carried;
        }
    }
    return typedCode;
}
