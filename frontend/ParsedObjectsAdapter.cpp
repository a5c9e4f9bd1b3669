/*
 * Builds and copies the parsed objects of the controller-level commands declared in the matching
 * header. Each clone passes the source's own fields back through a constructor, so every copy gets
 * its own byte lists, start times and date records. The boot-drive object is the exception: it
 * shares its drive list through a new SharedDriveList holder. Absent options travel as sentinels:
 * an all-zero start time, a year of 0xFFFF, and 255 for the property fields a form does not take.
 * The event-log object alone keeps state across clones, so the order in which its copies are made
 * decides which one starts the output file.
 */
#include "ParsedObjectsAdapter.h"

#include <string.h>

namespace {

// A start time counts as given only when its year is set; an absent one is all zero.
void takeStartTime(struct tm& target, const struct tm* given) {
    // Zeroing first means a null or yearless start time leaves every field 0, which is the form
    // that marks the time as absent.
    memset(&target, 0, sizeof target);
    // Only the year is tested: a given time whose tm_year is 0 is dropped whole, even when its
    // other fields are set.
    if (given != 0 && given->tm_year != 0) {
        target = *given;
    }
}

} // namespace

MuxModeParsedObject::MuxModeParsedObject(uint16_t commandId, uint16_t mode, const ArrayList<unsigned char>* connectors,
                                         uint8_t adapter)
    : ParsedObject(commandId, adapter), mode_(mode), connectors_(4) {
    // The connectors are copied into the object's own list, so the caller's list may be freed
    // right after; a null list leaves this one empty.
    copyByteList(connectors, connectors_);
}

// Passing the address of connectors_ makes the constructor copy it again, so the clone never
// shares the source's list.
ParsedObject* MuxModeParsedObject::clone() const {
    return new MuxModeParsedObject(getCommandId(), mode_, &connectors_, getAdapter());
}

uint8_t MuxModeParsedObject::getConnectorAt(uint8_t index) const {
    // Past the end the answer is 255, the same value as kAllConnectors, so a reader stepping
    // beyond the list reads it as all connectors.
    if (index >= connectors_.getCount()) {
        return 255;
    }
    return connectors_.get(index);
}

ParsedObject* PdMappingParsedObject::clone() const {
    return new PdMappingParsedObject(getCommandId(), operation_, getAdapter());
}

AdpCCSchedParsedObject::AdpCCSchedParsedObject(uint16_t commandId, int32_t subCommand, int32_t mode, int32_t delay,
                                               const struct tm* startTime, const ArrayList<unsigned char>* excludedLds,
                                               uint8_t adapter)
    : ParsedObject(commandId, adapter), subCommand_(subCommand), mode_(mode), delay_(delay), excludedLds_(0) {
    takeStartTime(startTime_, startTime);
    // An empty excluded list is treated like a null one: excludedLds_ stays null, so readers find
    // null rather than a list with a count of 0.
    if (excludedLds != 0 && excludedLds->getCount() > 0) {
        excludedLds_ = newByteListCopy(excludedLds);
    }
}

// The start time and the excluded list go through the constructor's tests again: a source with a
// null list gives a clone with a null list, and a non-null one gives the clone its own new copy.
ParsedObject* AdpCCSchedParsedObject::clone() const {
    return new AdpCCSchedParsedObject(getCommandId(), subCommand_, mode_, delay_, &startTime_, excludedLds_,
                                      getAdapter());
}

// Each object owns its list alone, so deleting it here never touches a clone's copy; deleting null
// does nothing.
AdpCCSchedParsedObject::~AdpCCSchedParsedObject() { delete excludedLds_; }

ParsedObject* AdpSettingsPo::clone() const {
    return new AdpSettingsPo(getCommandId(), fileName_, write_, getAdapter());
}

ParsedObject* ShowSummaryPo::clone() const {
    return new ShowSummaryPo(getCommandId(), fileName_, fileGiven, getAdapter());
}

ParsedObject* AdAECPo::clone() const {
    return new AdAECPo(getCommandId(), subCommand_, numEvents_, captureMode_, filterMask_, group_, fileName_,
                       getAdapter());
}

ParsedObject* AdpPhySetLinkSpeedParsedObject::clone() const {
    return new AdpPhySetLinkSpeedParsedObject(getCommandId(), phy_, speed_, getAdapter());
}

ParsedObject* PciLinkSpeedParsedObject::clone() const {
    return new PciLinkSpeedParsedObject(getCommandId(), speed_, getAdapter());
}

ParsedObject* AdpPhyInfoParsedObject::clone() const {
    return new AdpPhyInfoParsedObject(getCommandId(), phy_, getAdapter());
}

ParsedObject* AdpFwFlashPo::clone() const {
    return new AdpFwFlashPo(getCommandId(), fileName_, resetNow_, noSigChk_, noVerChk_, getAdapter(), fwType_);
}

// The one-value form: maxFlushLines, secondValue and maxPdLatencyMs are all 255.
AdpPropertyPo::AdpPropertyPo(uint16_t commandId, uint16_t propertyId, int32_t value, uint8_t adapter)
    : AdpPropertyPo(commandId, propertyId, value, 255, 255, 255, adapter) {}

// The two-value form: only maxFlushLines and maxPdLatencyMs are 255.
AdpPropertyPo::AdpPropertyPo(uint16_t commandId, uint16_t propertyId, int32_t value, int32_t secondValue,
                             uint8_t adapter)
    : AdpPropertyPo(commandId, propertyId, value, 255, secondValue, 255, adapter) {}

AdpPropertyPo::AdpPropertyPo(uint16_t commandId, uint16_t propertyId, int32_t value, uint8_t maxFlushLines,
                             int32_t secondValue, uint8_t maxPdLatencyMs, uint8_t adapter)
    : ParsedObject(commandId, adapter), propertyId_(propertyId), value_(value), maxFlushLines_(maxFlushLines),
      secondValue_(secondValue), maxPdLatencyMs_(maxPdLatencyMs) {}

ParsedObject* AdpPropertyPo::clone() const {
    AdpPropertyPo* copy = new AdpPropertyPo(getCommandId(), propertyId_, value_, maxFlushLines_, secondValue_,
                                            maxPdLatencyMs_, getAdapter());
    // tuningGiven_ is not a constructor parameter, so the setter copies it; without this line the
    // clone would report neither tuning value as given.
    if (copy != nullptr)
        copy->setTuningGiven(tuningGiven_);
    return copy;
}

ParsedObject* AdpBiosParsedObject::clone() const {
    return new AdpBiosParsedObject(getCommandId(), operation_, getAdapter());
}

ParsedObject* AdpAutoRbldParsedObject::clone() const {
    return new AdpAutoRbldParsedObject(getCommandId(), operation_, getAdapter());
}

// newByteListCopy keeps a null list null, so lds_ is null exactly when lds was. copied_ starts
// false in every new object, clones included.
AdpEventLogPo::AdpEventLogPo(uint16_t commandId, const string& fileName, uint8_t subCommand, uint8_t severityMask,
                             uint16_t latestCount, const ArrayList<unsigned char>* lds, uint8_t append, uint8_t adapter)
    : ParsedObject(commandId, adapter), fileName_(fileName), subCommand_(subCommand), severityMask_(severityMask),
      append_(append), latestCount_(latestCount), lds_(newByteListCopy(lds)), copied_(false) {}

ParsedObject* AdpEventLogPo::clone() const {
    // One output file collects the events of every controller: only the first copy starts it
    // afresh. A source that already appends (an object for a later adapter of the list) must
    // not start it afresh either, or the events written before it would be lost.
    const uint8_t append = copied_ ? 1 : append_;
    // Example: a source with append 0 gives append 0 to its first clone and append 1 to every
    // later one. A source with append 1 gives 1 to all of its clones.
    copied_ = true;
    return new AdpEventLogPo(getCommandId(), fileName_, subCommand_, severityMask_, latestCount_, lds_, append,
                             getAdapter());
}

// lds_ belongs to this object only, since each clone has its own copy.
AdpEventLogPo::~AdpEventLogPo() { delete lds_; }

// Indexed by day value, 0 for Sunday through 6 for Saturday.
const char* const kBbuDayNames[7] = {"SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"};

AdpBbuPo::AdpBbuPo(uint16_t commandId, const string& fileName, uint8_t subCommand, int32_t offset, int32_t numBytes,
                   uint8_t adapter, uint8_t scheduleLearnMode, const uint8_t* startTime, uint8_t day)
    : ParsedObject(commandId, adapter), day(day), fileName_(fileName), subCommand_(subCommand), offset_(offset),
      numBytes_(numBytes), scheduleLearnMode_(scheduleLearnMode) {
    // Zeroing first leaves an all-zero record when startTime is null; otherwise exactly
    // BBU_START_TIME_SIZE bytes are read from it.
    memset(startTime_, 0, sizeof startTime_);
    if (startTime != 0) {
        memcpy(startTime_, startTime, sizeof startTime_);
    }
}

// The arguments follow the constructor's order, with the adapter sixth. startTime_ is copied byte
// for byte into the clone's own array.
ParsedObject* AdpBbuPo::clone() const {
    return new AdpBbuPo(getCommandId(), fileName_, subCommand_, offset_, numBytes_, getAdapter(), scheduleLearnMode_,
                        startTime_, day);
}

ParsedObject* AdpBootDriveParsedObject::clone() const {
    // Handing drives_.get() to the new object registers one more holder of the same list. The list
    // is freed only when the last of the source and its clones is destroyed.
    AdpBootDriveParsedObject* copy = new AdpBootDriveParsedObject(getCommandId(), drives_.get(), operation_,
                                                                  getAdapter());
    // ld_ is not a constructor parameter and would stay 255 without this copy.
    if (copy != 0) {
        copy->setLd(ld_);
    }
    return copy;
}

AdpTimeParsedObject::AdpTimeParsedObject(uint16_t commandId, const AdpDateTime* dateTime, uint8_t adapter)
    : ParsedObject(commandId, adapter) {
    // The defaults mark no date and no time. A non-null dateTime then replaces the whole record,
    // sentinels included.
    memset(&dateTime_, 0, sizeof dateTime_);
    dateTime_.year = 0xFFFF;
    dateTime_.hour = 255;
    if (dateTime != 0) {
        dateTime_ = *dateTime;
    }
}

ParsedObject* AdpTimeParsedObject::clone() const {
    return new AdpTimeParsedObject(getCommandId(), &dateTime_, getAdapter());
}

int AdpTimeParsedObject::getDateTime(AdpDateTime* out) const {
    // Only the year decides; a record whose hour is 255 is still handed out as a given date.
    if (dateTime_.year == 0xFFFF) {
        return 1;
    }
    if (out != 0) {
        *out = dateTime_;
    }
    return 0;
}

ParsedObject* AdpSetVerifyPo::clone() const { return new AdpSetVerifyPo(getCommandId(), fileName_, getAdapter()); }

AdpPrParsedObject::AdpPrParsedObject(uint16_t commandId, uint16_t operation, uint16_t value, const struct tm* startTime,
                                     uint8_t adapter)
    : ParsedObject(commandId, adapter), operation_(operation), value_(value) {
    // Same rule as the schedule object: a yearless or null start time stays all zero.
    takeStartTime(startTime_, startTime);
}

ParsedObject* AdpPrParsedObject::clone() const {
    return new AdpPrParsedObject(getCommandId(), operation_, value_, &startTime_, getAdapter());
}

ParsedObject* AdpDiagParsedObject::clone() const {
    return new AdpDiagParsedObject(getCommandId(), duration_, getAdapter());
}

ParsedObject* AdpTTYLogPo::clone() const { return new AdpTTYLogPo(getCommandId(), subCommand_, getAdapter()); }

// The file name is copied along with the other fields, so the clone shares no storage with the
// source.
ParsedObject* PerfMonParsedObject::clone() const {
    return new PerfMonParsedObject(getCommandId(), subCommand_, optionKind_, interval_, fileName_, getAdapter());
}

ParsedObject* CliVersionPo::clone() const { return new CliVersionPo(getCommandId(), component_, getAdapter()); }
