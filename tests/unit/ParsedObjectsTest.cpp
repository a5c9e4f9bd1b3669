// Parsed objects: clones that outlive their source, the drive list shared by every object of a
// command line, copied lists that belong to the object alone, and the constructors whose
// argument order differs from the usual (command code ... adapter).

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <typeinfo>
#include <utility>
#include <vector>

#include "ParsedObjectsAdapter.h"
#include "ParsedObjectsLdCfg.h"
#include "ParsedObjectsPd.h"

namespace {

// A drive address that counts its destructions, so a test sees when and how often a list is freed.
class CountedDrive : public EnclSlotId {
public:
    // Passes both coordinates straight to EnclSlotId, so the drive answers getEnclosureId and
    // getSlot exactly as a plain EnclSlotId built from the same pair would.
    CountedDrive(uint16_t enclosureId, uint8_t slot) : EnclSlotId(enclosureId, slot) {}
    // Because this destructor is marked override, EnclSlotId's destructor is virtual, so deleting
    // through an EnclSlotId pointer (as the parsed objects do) still reaches this count.
    ~CountedDrive() override { ++deleted; }
    // One counter shared by every drive; the fixture's SetUp and each loop pass reset it, and the
    // tests compare it with the number of drives they created.
    static int deleted;
};
// Starts at zero before any test runs; each test resets it in any case, so the order tests run in
// does not matter.
int CountedDrive::deleted = 0;

// A drive list as the shared option parser hands it over.
ArrayList<EnclSlotId*>* newDrives(std::initializer_list<std::pair<uint16_t, uint8_t>> drives) {
    // The list is allocated on the heap and filled with CountedDrive objects because a
    // SHARED_DRIVES object takes the list over: the tests expect the last holder to delete both
    // the list and every drive in it.
    ArrayList<EnclSlotId*>* list = new ArrayList<EnclSlotId*>(4);
    for (const auto& d : drives)
        list->add(new CountedDrive(d.first, d.second));
    return list;
}

// Frees the elements first and then the list. It is used only where no parsed object frees the
// list, that is, for KEPT_DRIVES rows, so the drive counter is not raised twice.
void freeDrives(ArrayList<EnclSlotId*>* list) {
    for (uint8_t i = 0; i < list->getCount(); ++i)
        delete list->get(i);
    delete list;
}

// A list the parser owns and frees once the objects are built.
class ParserPdIdList {
public:
    // Each entry gets -1 for its last two constructor arguments; only the enclosure and slot are
    // read back by the tests.
    ParserPdIdList(std::initializer_list<std::pair<uint16_t, uint8_t>> drives) : list(4) {
        for (const auto& d : drives)
            list.add(new PdIdListObject(d.first, d.second, -1, -1));
    }
    // Deletes the entries but not the list, which is a member and goes with the object. A parsed
    // object built from this list must therefore copy the entries, or its own entries are freed
    // here when the builder's scope ends.
    ~ParserPdIdList() {
        for (uint8_t i = 0; i < list.getCount(); ++i)
            delete list.get(i);
    }
    // Public so a test can pass its address, or nest it inside another list, as a constructor
    // argument.
    ArrayList<PdIdListObject*> list;
};

// Returns the list by value so a caller can keep it as a local and hand its address to a
// constructor. For example bytes({0, 0, 3}) gives a three-entry list.
ArrayList<unsigned char> bytes(std::initializer_list<unsigned char> values) {
    ArrayList<unsigned char> list(4);
    for (unsigned char v : values)
        list.add(v);
    return list;
}

// Renders every value an object answers, one field after another.
class Desc {
public:
    // Writes the value followed by a '|' separator, so adjacent fields cannot run together: 1 then
    // 23 gives "1|23|", not "123".
    template <class T>
    Desc& operator<<(const T& v) {
        out << v << '|';
        return *this;
    }
    // This non-template overload wins over the template for uint8_t, so a small value prints as a
    // number ("65|") instead of as a character ("A|").
    Desc& operator<<(uint8_t v) {
        out << static_cast<int>(v) << '|';
        return *this;
    }
    // Quotes the text so that an empty string still shows up as a field ("\"\"|") and a shift of
    // fields is easy to spot.
    Desc& operator<<(const string& s) {
        out << '"' << s.c_str() << "\"|";
        return *this;
    }
    // A null pointer is printed as "(null)" instead of being streamed, so a field that comes back
    // null gives readable output instead of undefined behaviour.
    Desc& operator<<(const char* s) {
        out << (s ? s : "(null)") << '|';
        return *this;
    }
    // A null list prints "(none)|" and an empty list prints "[]|", so the two cases compare as
    // different. For example {0, 0, 3} gives "[0 0 3 ]|".
    Desc& bytesOf(const ArrayList<unsigned char>* l) {
        if (!l)
            return *this << "(none)";
        out << '[';
        for (uint8_t i = 0; i < l->getCount(); ++i)
            out << static_cast<int>(l->get(i)) << ' ';
        out << "]|";
        return *this;
    }
    // Prints each drive as enclosure:slot with the slot cast to int, so newDrives({{8, 1},
    // {0xFFFF, 5}}) gives "[8:1 65535:5 ]|".
    Desc& drivesOf(const ArrayList<EnclSlotId*>* l) {
        if (!l)
            return *this << "(none)";
        out << '[';
        for (uint8_t i = 0; i < l->getCount(); ++i)
            out << l->get(i)->getEnclosureId() << ':' << static_cast<int>(l->get(i)->getSlot()) << ' ';
        out << "]|";
        return *this;
    }
    // Works like drivesOf for PdIdListObject lists, which give their coordinates through getEnclId
    // and getSlotId.
    Desc& pdIdsOf(const ArrayList<PdIdListObject*>* l) {
        if (!l)
            return *this << "(none)";
        out << '[';
        for (uint8_t i = 0; i < l->getCount(); ++i)
            out << l->get(i)->getEnclId() << ':' << static_cast<int>(l->get(i)->getSlotId()) << ' ';
        out << "]|";
        return *this;
    }
    // Prints all seven fields, tm_isdst included, so a clone that drops any of them gives a
    // different description. It dereferences t without a check, so it is called only on objects
    // whose getStartTime returns a struct.
    Desc& timeOf(const struct tm* t) {
        return *this << t->tm_year << t->tm_mon << t->tm_mday << t->tm_hour << t->tm_min << t->tm_sec << t->tm_isdst;
    }
    // Returns everything written so far; each describe lambda ends with this call.
    std::string str() const { return out.str(); }

private:
    // Collects the fields in the order they are streamed, so the order of getters in a describe
    // lambda is part of what is compared.
    std::ostringstream out;
};

// dynamic_cast to a reference throws std::bad_cast when po is not a T or a class derived from T,
// so a row paired with the wrong class fails loudly. po must be non-null.
template <class T>
const T& as(const ParsedObject* po) {
    return dynamic_cast<const T&>(*po);
}

// Command id and adapter begin every description, so the clone test also checks that both are
// carried over.
Desc base(const ParsedObject* po) {
    Desc d;
    d << po->getCommandId() << po->getAdapter();
    return d;
}

// Adds the logical-drive list held by the LdParsedObject base. The cast throws for classes that do
// not derive from it.
Desc ldBase(const ParsedObject* po) {
    Desc d = base(po);
    d.bytesOf(as<LdParsedObject>(po).getLdList());
    return d;
}

// NO_DRIVES rows get a null list; SHARED_DRIVES objects and their clones hold the caller's list,
// and the last holder frees it with its drives; KEPT_DRIVES objects leave the list, and its
// drives, to the caller.
enum ListRule { NO_DRIVES, SHARED_DRIVES, KEPT_DRIVES };

using Pointers = std::vector<const void*>;

// One row per parsed-object class, or per constructor form. The clone test runs the same checks
// over every row.
struct CloneCase {
    // Shown by SCOPED_TRACE, so a failure names the row it came from.
    const char* name;
    // Decides whether the row gets a drive list and how many drive deletions the test expects once
    // the copy is gone.
    ListRule rule;
    // Builds the object for all adapters (252); drives is the parser's list for the classes that
    // hold one, null otherwise.
    std::function<ParsedObject*(ArrayList<EnclSlotId*>* drives)> make;
    // Renders every value the object answers. The string taken from the original is compared with
    // the one taken from the clone after the original is deleted.
    std::function<std::string(const ParsedObject*)> describe;
    // Storage the object owns (lists, elements, names): a clone must own storage of its own.
    std::function<Pointers(const ParsedObject*)> owned;
    // Gives back the drive-list pointer the object holds. The test expects the very pointer it
    // passed in, which shows the clone shares the list and did not copy it. An empty function
    // skips the check.
    std::function<ArrayList<EnclSlotId*>*(const ParsedObject*)> drivesHeld;
};

// Gathers the list's address followed by every element's address, so the clone check catches a
// clone that shares either the list or single entries. A null list gives nothing to compare.
Pointers pdIdStorage(const ArrayList<PdIdListObject*>* l) {
    Pointers p;
    if (!l)
        return p;
    p.push_back(l);
    for (uint8_t i = 0; i < l->getCount(); ++i)
        p.push_back(l->get(i));
    return p;
}

// The as<T> call is evaluated only so that a wrong class throws. The comma operator discards its
// result, and only the common base fields are returned.
template <class T>
std::function<std::string(const ParsedObject*)> plain() {
    return [](const ParsedObject* po) { return (void)as<T>(po), base(po).str(); };
}

// Like plain, but also renders the logical-drive list, for classes that derive from
// LdParsedObject.
template <class T>
std::function<std::string(const ParsedObject*)> plainLd() {
    return [](const ParsedObject* po) { return (void)as<T>(po), ldBase(po).str(); };
}

// A const list that outlives every object. Rows that use it have no owned function, so they check
// the values their clones give but not where the list is stored.
const ArrayList<unsigned char> LDS = bytes({0, 0, 3});

// Uses struct tm conventions: tm_year counts from 1900 and tm_mon from zero, so 124 and 5 give
// June 2024. Minutes and seconds stay zero from the value-initialisation.
struct tm startTime() {
    struct tm t = {};
    t.tm_year = 124;
    t.tm_mon = 5;
    t.tm_mday = 17;
    t.tm_hour = 22;
    t.tm_isdst = 1;
    return t;
}

// Any list, time or name a make lambda creates as a local is gone when the lambda returns.
// Describing the original then already requires the constructor to have copied those values,
// before the clone is ever made.
std::vector<CloneCase> cloneCases() {
    std::vector<CloneCase> c;

    // Adapter commands.
    c.push_back({"AdpShutDown",
                 NO_DRIVES,
                 [](auto) { return new AdpShutDownParsedObject(67, 252); },
                 plain<AdpShutDownParsedObject>(),
                 {},
                 {}});
    // Most rows for adapter commands pass only a command code and 252, so plain<> checks just the
    // class, the command id and the adapter.
    c.push_back({"PhyErrCt",
                 NO_DRIVES,
                 [](auto) { return new PhyErrCtParsedObject(77, 252); },
                 plain<PhyErrCtParsedObject>(),
                 {},
                 {}});
    c.push_back({"AdpAllInOneLog",
                 NO_DRIVES,
                 [](auto) { return new AdpAllInOneLogParsedObject(105, 252); },
                 plain<AdpAllInOneLogParsedObject>(),
                 {},
                 {}});
    c.push_back({"AdpGetPciInfo",
                 NO_DRIVES,
                 [](auto) { return new AdpGetPciInfoParsedObject(120, 252); },
                 plain<AdpGetPciInfoParsedObject>(),
                 {},
                 {}});
    c.push_back({"AdpDowngrade",
                 NO_DRIVES,
                 [](auto) { return new AdpDowngradeParsedObject(139, 252); },
                 plain<AdpDowngradeParsedObject>(),
                 {},
                 {}});
    c.push_back({"AdpRestart",
                 NO_DRIVES,
                 [](auto) { return new AdpRestartParsedObject(140, 252); },
                 plain<AdpRestartParsedObject>(),
                 {},
                 {}});
    c.push_back({"AdpAllInfo",
                 NO_DRIVES,
                 [](auto) { return new AdpAllInfoParsedObject(5, 252); },
                 plain<AdpAllInfoParsedObject>(),
                 {},
                 {}});
    c.push_back({"AdpCacheFlush",
                 NO_DRIVES,
                 [](auto) { return new AdpCacheFlushParsedObject(9, 252); },
                 plain<AdpCacheFlushParsedObject>(),
                 {},
                 {}});
    c.push_back(
        {"AdpFacDefSet", NO_DRIVES, [](auto) { return new AdpFacDefSetPo(8, 252); }, plain<AdpFacDefSetPo>(), {}, {}});
    c.push_back({"EncInfo",
                 NO_DRIVES,
                 [](auto) { return new EncInfoParsedObject(113, 252); },
                 plain<EncInfoParsedObject>(),
                 {},
                 {}});
    c.push_back({"ObjNumber",
                 NO_DRIVES,
                 [](auto) { return new ObjNumberParsedObject(35, 252); },
                 plain<ObjNumberParsedObject>(),
                 {},
                 {}});
    // The describe lambda also reads connector 2, which lies past the two connectors given.
    // ListsReadPastTheirEnd expects 255 there, and a clone has to answer the same.
    c.push_back({"MuxMode",
                 NO_DRIVES,
                 [](auto) {
                     ArrayList<unsigned char> connectors = bytes({2, 255});
                     // connectors is a local that dies when this lambda returns, so the object has
                     // to keep its own copy of the two values.
                     return new MuxModeParsedObject(76, 411, &connectors, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<MuxModeParsedObject>(po);
                     // Streams the mode, the count and three connector reads in a fixed order, so
                     // a clone that swaps or drops any of them describes differently.
                     return (base(po) << o.getMode() << o.getConnectorCount() << o.getConnectorAt(0)
                                      << o.getConnectorAt(1) << o.getConnectorAt(2))
                         .str();
                 },
                 {},
                 {}});
    c.push_back(
        {"PdMapping",
         NO_DRIVES,
         [](auto) { return new PdMappingParsedObject(79, 356, 252); },
         [](const ParsedObject* po) { return (base(po) << as<PdMappingParsedObject>(po).getOperation()).str(); },
         {},
         {}});
    // owned reports the excluded list, so the clone test needs the copy to hold an excluded list
    // at an address of its own.
    c.push_back({"AdpCCSched",
                 NO_DRIVES,
                 [](auto) {
                     struct tm t = startTime();
                     ArrayList<unsigned char> excluded = bytes({1, 4});
                     // Both t and excluded are locals of this lambda, so the object keeps their
                     // contents and not their addresses.
                     return new AdpCCSchedParsedObject(80, 2, 1, 36, &t, &excluded, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpCCSchedParsedObject>(po);
                     Desc d = base(po);
                     d << o.getSubCommand() << o.getMode() << o.getDelay();
                     // timeOf and bytesOf return the same Desc, so the start time and the excluded
                     // list follow the three scalar fields in one chain.
                     d.timeOf(o.getStartTime()).bytesOf(o.getExcludedLdList());
                     return d.str();
                 },
                 [](const ParsedObject* po) { return Pointers{as<AdpCCSchedParsedObject>(po).getExcludedLdList()}; },
                 {}});
    c.push_back({"AdpSettings",
                 NO_DRIVES,
                 [](auto) { return new AdpSettingsPo(18, "defaults.ini", 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpSettingsPo>(po);
                     return (base(po) << o.getFileName() << o.isWrite()).str();
                 },
                 {},
                 {}});
    c.push_back({"ShowSummary",
                 NO_DRIVES,
                 [](auto) { return new ShowSummaryPo(10, "summary.txt", 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<ShowSummaryPo>(po);
                     return (base(po) << o.getFileName() << o.fileGiven).str();
                 },
                 {},
                 {}});
    c.push_back({"AdAEC",
                 NO_DRIVES,
                 [](auto) { return new AdAECPo(123, 7, 500, 1, 0x3F, 6, "NRAEC.dat", 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdAECPo>(po);
                     return (base(po) << o.getSubCommand() << o.getNumEvents() << o.getCaptureMode()
                                      << o.getFilterMask() << o.getGroup() << o.getFileName())
                         .str();
                 },
                 {},
                 {}});
    c.push_back({"AdpPhySetLinkSpeed",
                 NO_DRIVES,
                 [](auto) { return new AdpPhySetLinkSpeedParsedObject(121, 3, 2, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpPhySetLinkSpeedParsedObject>(po);
                     return (base(po) << o.getPhy() << o.getSpeed()).str();
                 },
                 {},
                 {}});
    c.push_back({"PciLinkSpeed",
                 NO_DRIVES,
                 [](auto) { return new PciLinkSpeedParsedObject(138, 3, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<PciLinkSpeedParsedObject>(po).getSpeed()).str(); },
                 {},
                 {}});
    c.push_back({"AdpPhyInfo",
                 NO_DRIVES,
                 [](auto) { return new AdpPhyInfoParsedObject(62, 6, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<AdpPhyInfoParsedObject>(po).getPhy()).str(); },
                 {},
                 {}});
    // Here the adapter 252 is the sixth argument and the firmware type 9 comes after it, the order
    // UnusualArgumentOrders checks with different values.
    c.push_back({"AdpFwFlash",
                 NO_DRIVES,
                 [](auto) { return new AdpFwFlashPo(60, "fw.rom", 1, 0, 1, 252, 9); },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpFwFlashPo>(po);
                     return (base(po) << o.getFileName() << o.isResetNow() << o.isNoSigChk() << o.isNoVerChk()
                                      << o.getFwType())
                         .str();
                 },
                 {},
                 {}});
    // Shared by both constructor forms, so fields a form does not take are compared as well;
    // PropertyFormsFillTheFieldsTheyDoNotTake checks the values they get.
    auto describeProperty = [](const ParsedObject* po) {
        const auto& o = as<AdpPropertyPo>(po);
        return (base(po) << o.getPropertyId() << o.getValue() << o.getMaxFlushLines() << o.getSecondValue()
                         << o.getMaxPdLatencyMs() << o.isOrderedIosGiven() << o.isLatencyGiven())
            .str();
    };
    c.push_back({"AdpProperty (2 values)",
                 NO_DRIVES,
                 [](auto) { return new AdpPropertyPo(11, 600, 4, 0, 252); },
                 describeProperty,
                 {},
                 {}});
    c.push_back({"AdpProperty (5 values)",
                 NO_DRIVES,
                 [](auto) {
                     // The five-value form, with the adapter last.
                     AdpPropertyPo* po = new AdpPropertyPo(11, 640, 1, 7, 255, 30, 252);
                     // This flag is set after construction, so the row also checks that clone
                     // carries over state that no constructor argument set.
                     po->setTuningGiven(AdpPropertyPo::kOrderedIosGiven);
                     return po;
                 },
                 describeProperty,
                 {},
                 {}});
    c.push_back({"AdpBios",
                 NO_DRIVES,
                 [](auto) { return new AdpBiosParsedObject(13, 674, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<AdpBiosParsedObject>(po).getOperation()).str(); },
                 {},
                 {}});
    c.push_back(
        {"AdpAutoRbld",
         NO_DRIVES,
         [](auto) { return new AdpAutoRbldParsedObject(7, 359, 252); },
         [](const ParsedObject* po) { return (base(po) << as<AdpAutoRbldParsedObject>(po).getOperation()).str(); },
         {},
         {}});
    c.push_back({"AdpBbu",
                 NO_DRIVES,
                 [](auto) {
                     // The start-time array is local with BBU_START_TIME_SIZE bytes, and describe
                     // prints each byte, so the object has to keep its own copy of the whole
                     // array.
                     const uint8_t start[BBU_START_TIME_SIZE] = {0xFF, 0xFF, 0, 0, 21, 0, 0, 0};
                     // The adapter 252 is the sixth argument, ahead of the learn mode, the start
                     // array and the day.
                     return new AdpBbuPo(64, "bbu.txt", 12, 16, 32, 252, 3, start, 3);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpBbuPo>(po);
                     Desc d = base(po);
                     d << o.getFileName() << o.getSubCommand() << o.getOffset() << o.getNumBytes()
                       << o.getScheduleLearnMode() << o.day;
                     // Prints every byte of the start time, not only the ones given non-zero
                     // values here.
                     for (int i = 0; i < BBU_START_TIME_SIZE; ++i)
                         d << o.getStartTime()[i];
                     return d.str();
                 },
                 {},
                 {}});
    c.push_back({"AdpBootDrive",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) {
                     // The drive list is shared with the object, while setLd runs after
                     // construction and checks that the clone keeps that later value too.
                     auto* o = new AdpBootDriveParsedObject(14, drives, 360, 252);
                     o->setLd(4);
                     return o;
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpBootDriveParsedObject>(po);
                     return (base(po) << o.getOperation() << o.getLd()).drivesOf(o.getPhysDrvList()).str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<AdpBootDriveParsedObject>(po).getPhysDrvList(); }});
    c.push_back({"AdpTime",
                 NO_DRIVES,
                 [](auto) {
                     AdpDateTime t = {2024, 6, 17, 22, 5, 9};
                     return new AdpTimeParsedObject(15, &t, 252);
                 },
                 [](const ParsedObject* po) {
                     // Starts from a zeroed struct and records the call's return value r as well,
                     // so a clone that gives a different result, or fills different fields,
                     // describes differently.
                     AdpDateTime t = {};
                     int r = as<AdpTimeParsedObject>(po).getDateTime(&t);
                     return (base(po) << r << t.year << t.month << t.day << t.hour << t.minute << t.second).str();
                 },
                 {},
                 {}});
    c.push_back({"AdpSetVerify",
                 NO_DRIVES,
                 [](auto) { return new AdpSetVerifyPo(65, "verify.ini", 252); },
                 [](const ParsedObject* po) { return (base(po) << as<AdpSetVerifyPo>(po).getFileName()).str(); },
                 {},
                 {}});
    c.push_back({"AdpPr",
                 NO_DRIVES,
                 [](auto) {
                     struct tm t = startTime();
                     // t is local; the clone of the object has to give the same start-time fields
                     // through timeOf.
                     return new AdpPrParsedObject(24, 519, 255, &t, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<AdpPrParsedObject>(po);
                     return (base(po) << o.getOperation() << o.getValue()).timeOf(o.getStartTime()).str();
                 },
                 {},
                 {}});
    c.push_back({"AdpDiag",
                 NO_DRIVES,
                 [](auto) { return new AdpDiagParsedObject(22, 45, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<AdpDiagParsedObject>(po).getDuration()).str(); },
                 {},
                 {}});
    c.push_back({"AdpTTYLog",
                 NO_DRIVES,
                 [](auto) { return new AdpTTYLogPo(21, 4, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<AdpTTYLogPo>(po).getSubCommand()).str(); },
                 {},
                 {}});
    c.push_back(
        {"PerfMon",
         NO_DRIVES,
         [](auto) { return new PerfMonParsedObject(115, 2, 4, 5, "perf.csv", 252); },
         [](const ParsedObject* po) {
             const auto& o = as<PerfMonParsedObject>(po);
             return (base(po) << o.getSubCommand() << o.getOptionKind() << o.getInterval() << o.getFileName()).str();
         },
         {},
         {}});
    c.push_back({"CliVersion",
                 NO_DRIVES,
                 [](auto) { return new CliVersionPo(126, 4, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<CliVersionPo>(po).getComponent()).str(); },
                 {},
                 {}});

    // Logical-drive and configuration commands.
    c.push_back({"LdMakeSecure",
                 NO_DRIVES,
                 [](auto) { return new LdMakeSecureParsedObject(92, &LDS, 252); },
                 plainLd<LdMakeSecureParsedObject>(),
                 {},
                 {}});
    c.push_back({"LdBBMClear",
                 NO_DRIVES,
                 [](auto) { return new LdBBMClearParsedObject(99, &LDS, 252); },
                 plainLd<LdBBMClearParsedObject>(),
                 {},
                 {}});
    c.push_back({"LdExpansionInfo",
                 NO_DRIVES,
                 [](auto) { return new LdExpansionInfoParsedObject(106, &LDS, 252); },
                 plainLd<LdExpansionInfoParsedObject>(),
                 {},
                 {}});
    c.push_back({"LdBbtEntries",
                 NO_DRIVES,
                 [](auto) { return new LdBbtEntriesParsedObject(127, &LDS, 252); },
                 plainLd<LdBbtEntriesParsedObject>(),
                 {},
                 {}});
    c.push_back({"LdPdInfo",
                 NO_DRIVES,
                 [](auto) { return new LdPdInfoParsedObject(31, 252); },
                 plain<LdPdInfoParsedObject>(),
                 {},
                 {}});
    c.push_back({"CfgDsply",
                 NO_DRIVES,
                 [](auto) { return new CfgDsplyParsedObject(131, 252); },
                 plain<CfgDsplyParsedObject>(),
                 {},
                 {}});
    c.push_back({"FreeSpaceInfo",
                 NO_DRIVES,
                 [](auto) { return new FreeSpaceInfoParsedObject(56, 252); },
                 plain<FreeSpaceInfoParsedObject>(),
                 {},
                 {}});
    // Shared by the two LdInfo constructor forms, one with an explicit force argument and one
    // without, so both are compared field for field.
    auto describeLdInfo = [](const ParsedObject* po) {
        return (ldBase(po) << as<LdInfoParsedObject>(po).isForce()).str();
    };
    c.push_back({"LdInfo (force)",
                 NO_DRIVES,
                 [](auto) { return new LdInfoParsedObject(95, &LDS, 1, 252); },
                 describeLdInfo,
                 {},
                 {}});
    c.push_back({"LdInfo (no force)",
                 NO_DRIVES,
                 [](auto) { return new LdInfoParsedObject(27, &LDS, 252); },
                 describeLdInfo,
                 {},
                 {}});
    c.push_back({"LdOperation",
                 NO_DRIVES,
                 [](auto) { return new LdOperationParsedObject(29, &LDS, 353, 1, 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<LdOperationParsedObject>(po);
                     return (ldBase(po) << o.getOperation() << o.full << o.force).str();
                 },
                 {},
                 {}});
    c.push_back({"LdProp",
                 NO_DRIVES,
                 [](auto) {
                     // The name is a local array, so the object has to copy the text; owned then
                     // checks that the clone's name pointer differs from the original's.
                     char name[] = "Database";
                     // The name pointer comes between the property and the value 9, with the
                     // adapter last.
                     return new LdPropParsedObject(34, &LDS, 548, 1, name, 9, 1, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<LdPropParsedObject>(po);
                     return (ldBase(po) << o.getProperty() << o.immediate << o.getName() << o.getPropertyValue()
                                        << o.isForce())
                         .str();
                 },
                 [](const ParsedObject* po) { return Pointers{as<LdPropParsedObject>(po).getName()}; },
                 {}});
    // The percent and the flag come before the drive list and the adapter comes last, the order
    // UnusualArgumentOrders checks again.
    c.push_back({"LdExpansion",
                 NO_DRIVES,
                 [](auto) { return new LdExpansionParsedObject(107, 40, 1, &LDS, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<LdExpansionParsedObject>(po);
                     return (ldBase(po) << o.getPercent() << o.isDontExpandArray()).str();
                 },
                 {},
                 {}});
    c.push_back({"LdPowerPolicy",
                 NO_DRIVES,
                 [](auto) { return new LdPowerPolicyParsedObject(119, &LDS, 597, 252); },
                 [](const ParsedObject* po) {
                     return (ldBase(po) << as<LdPowerPolicyParsedObject>(po).getPowerPolicy()).str();
                 },
                 {},
                 {}});
    c.push_back({"LdMirror",
                 NO_DRIVES,
                 [](auto) { return new LdMirrorParsedObject(118, &LDS, 1, 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<LdMirrorParsedObject>(po);
                     return (ldBase(po) << o.getDataSrc() << o.force).str();
                 },
                 {},
                 {}});
    c.push_back({"SecureErase",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) {
                     // The logical-drive list is empty while the drive list is shared, so the row
                     // combines an LdParsedObject base with a shared drive list.
                     ArrayList<unsigned char> none(4);
                     return new SecureErasePo(124, &none, 353, drives, 618, 0xA5, 0x5A, 1, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<SecureErasePo>(po);
                     return (ldBase(po) << o.getOperation() << o.getEraseType() << o.getErasePattern1()
                                        << o.getErasePattern2() << o.deleteVd)
                         .drivesOf(o.getPhysDrvList())
                         .str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<SecureErasePo>(po).getPhysDrvList(); }});
    c.push_back({"LdDel",
                 NO_DRIVES,
                 [](auto) {
                     // The single entry 64 goes with the all flag 1. ListsReadPastTheirEnd checks
                     // that LdDel keeps the entry as given.
                     ArrayList<unsigned char> all = bytes({64});
                     return new LdDelParsedObject(57, &all, 1, 1, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<LdDelParsedObject>(po);
                     // lds is read directly, and owned compares the same pointer, so the clone
                     // must hold a list of its own.
                     return (base(po) << o.all << o.force).bytesOf(o.lds).str();
                 },
                 [](const ParsedObject* po) { return Pointers{as<LdDelParsedObject>(po).lds}; },
                 {}});
    c.push_back({"LdReconstruct",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) {
                     // The drive list comes second, after the command code, and the adapter comes
                     // last.
                     return new LdReconstructParsedObject(32, drives, 353, 362, 2, 5, 1, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<LdReconstructParsedObject>(po);
                     return (base(po) << o.getOperation() << o.getAddRemove() << o.getLd() << o.getRaidLevel()
                                      << o.force)
                         .drivesOf(o.getPhysDrvList())
                         .str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<LdReconstructParsedObject>(po).getPhysDrvList(); }});
    // Serves both CfgAdd and CfgAuto. The arrays and sizes are checked for null because a CfgAuto
    // row has neither, and the dynamic_cast adds the fields that only CfgAuto has.
    auto describeCfg = [](const ParsedObject* po) {
        // CfgAuto rows pass through this cast too, so CfgAutoParsedObject must derive from
        // CfgAddParsedObject or describing them throws.
        const auto& o = as<CfgAddParsedObject>(po);
        Desc d = base(po);
        d << o.raidLevel << o.readPolicy << o.writePolicy << o.ioPolicy << o.cachedBadBbu << o.stripSize << o.encryption
          << o.getPowerPolicy() << o.force << o.cache << o.isEnblPI() << o.getAfterLd();
        if (o.getArrays()) {
            for (uint8_t i = 0; i < o.getArrays()->getCount(); ++i)
                d.pdIdsOf(o.getArrays()->get(i));
        } else {
            d << "(no arrays)";
        }
        if (o.getSizes()) {
            for (uint8_t i = 0; i < o.getSizes()->getCount(); ++i)
                d << *o.getSizes()->get(i);
        } else {
            d << "(no sizes)";
        }
        d.pdIdsOf(o.getHspList());
        if (const auto* a = dynamic_cast<const CfgAutoParsedObject*>(po))
            d << a->getSpanCount() << a->getHspCount() << a->isEnclAffinity() << a->isDedicated() << a->isRevertible()
              << a->isSataOnly();
        return d.str();
    };
    // Collects every piece of storage a configuration object can hold: the spare list with its
    // entries, the outer arrays list with each inner list and its entries, and the sizes list with
    // each size. Any address the original and the clone share fails the clone test.
    auto cfgStorage = [](const ParsedObject* po) {
        const auto& o = as<CfgAddParsedObject>(po);
        Pointers p = pdIdStorage(o.getHspList());
        if (o.getArrays()) {
            p.push_back(o.getArrays());
            for (uint8_t i = 0; i < o.getArrays()->getCount(); ++i) {
                Pointers inner = pdIdStorage(o.getArrays()->get(i));
                p.insert(p.end(), inner.begin(), inner.end());
            }
        }
        if (o.getSizes()) {
            p.push_back(o.getSizes());
            for (uint8_t i = 0; i < o.getSizes()->getCount(); ++i)
                p.push_back(o.getSizes()->get(i));
        }
        return p;
    };
    c.push_back({"CfgAdd",
                 NO_DRIVES,
                 [](auto) {
                     // All three lists are freed, entries included, when this lambda returns, so
                     // the object has to copy the entries themselves and not just the list of
                     // pointers.
                     ParserPdIdList first({{8, 0}, {8, 1}, {0xFFFF, 2}});
                     ParserPdIdList second({{9, 4}, {0xCCCC, 5}});
                     ParserPdIdList spares({{8, 7}});
                     // The outer list holds the addresses of the two local lists, so the object
                     // has to copy two levels deep.
                     ArrayList<ArrayList<PdIdListObject*>*> arrays(4);
                     arrays.add(&first.list);
                     arrays.add(&second.list);
                     // s2 is 0x1FFFFFFFF, that is 8589934591, which is above the 32-bit maximum of
                     // 4294967295, so a size narrowed to 32 bits would describe differently.
                     unsigned long long s1 = 204800, s2 = 0x1FFFFFFFFULL;
                     ArrayList<unsigned long long*> sizes(4);
                     sizes.add(&s1);
                     sizes.add(&s2);
                     return new CfgAddParsedObject(50, 10, 1, 1, 2, 0, 1, 1, 256, &sizes, &arrays, &spares.list, 3, 6,
                                                   1, 2, 252);
                 },
                 describeCfg,
                 cfgStorage,
                 {}});
    c.push_back(
        {"CfgAuto",
         NO_DRIVES,
         [](auto) { return new CfgAutoParsedObject(82, 50, 0, 1, 0, 0, 64, 1, 2, 3, 1, 1, 0, 2, 254, 1, 1, 252); },
         describeCfg,
         cfgStorage,
         {}});
    c.push_back({"CfgSSCDAdd", SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) {
                     ArrayList<unsigned char> lds = bytes({1, 2});
                     // The name "cachevd" is a literal that is compared by owned, and the drive
                     // list is shared: this row is the one that checks both an owned name and a
                     // shared list.
                     return new CfgSSCDAddParsedObject(111, drives, "cachevd", 0, 1, 3, 1, &lds, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<CfgSSCDAddParsedObject>(po);
                     return (base(po) << o.getName() << o.isEnblPI() << o.getRaidLevel() << o.getWritePolicy()
                                      << o.assignOrRemove)
                         .bytesOf(o.getLdList())
                         .drivesOf(o.getPhysDrvList())
                         .str();
                 },
                 [](const ParsedObject* po) { return Pointers{as<CfgSSCDAddParsedObject>(po).getName()}; },
                 [](const ParsedObject* po) { return as<CfgSSCDAddParsedObject>(po).getPhysDrvList(); }});
    c.push_back({"AdpCfgClr",
                 NO_DRIVES,
                 [](auto) { return new AdpCfgClrParsedObject(55, 1, 252); },
                 [](const ParsedObject* po) { return (base(po) << as<AdpCfgClrParsedObject>(po).force).str(); },
                 {},
                 {}});
    c.push_back({"CfgSaveRestore",
                 NO_DRIVES,
                 [](auto) { return new CfgSaveRestorePo(53, "cfg.bin", 252); },
                 [](const ParsedObject* po) { return (base(po) << as<CfgSaveRestorePo>(po).getFileName()).str(); },
                 {},
                 {}});
    c.push_back({"ForeignCfg",
                 NO_DRIVES,
                 [](auto) { return new ForeignCfgParsedObject(59, 350, 255, true, "Secret#123", 2, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<ForeignCfgParsedObject>(po);
                     return (base(po) << o.getOperation() << o.getIndex() << o.isIndexGiven() << o.getSecurityKey()
                                      << o.keyKind)
                         .str();
                 },
                 {},
                 {}});

    // Physical-drive, security and host-caching commands.
    c.push_back({"PdOffLine",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) { return new PdOffLineParsedObject(66, drives, 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdOffLineParsedObject>(po);
                     return (base(po) << o.force).drivesOf(o.getPhysDrvList()).str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<PdOffLineParsedObject>(po).getPhysDrvList(); }});
    c.push_back(
        {"PdFwDownload",
         SHARED_DRIVES,
         [](ArrayList<EnclSlotId*>* drives) { return new PdFwDownloadPo(73, 0, 1, 1, drives, "drive.fw", 5, 1, 252); },
         [](const ParsedObject* po) {
             const auto& o = as<PdFwDownloadPo>(po);
             return (base(po) << o.isOffline() << o.isForceActivate() << o.isSataBridge() << o.getFileName()
                              << o.getMode() << o.isEncdevIdList())
                 .drivesOf(o.getPhysDrvList())
                 .str();
         },
         {},
         [](const ParsedObject* po) { return as<PdFwDownloadPo>(po).getPhysDrvList(); }});
    c.push_back({"PdCopyBack",
                 NO_DRIVES,
                 [](auto) {
                     // The list is local and freed with its entries on return, so the object's
                     // drives have to be copies; pdIdStorage then checks the clone's copies
                     // against the original's.
                     ParserPdIdList drives({{8, 1}, {9, 2}});
                     return new PdCopyBackParsedObject(81, &drives.list, 627, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdCopyBackParsedObject>(po);
                     return (base(po) << o.getOperation()).pdIdsOf(o.drives).str();
                 },
                 [](const ParsedObject* po) { return pdIdStorage(as<PdCopyBackParsedObject>(po).drives); },
                 {}});
    c.push_back({"PdRebuild",
                 NO_DRIVES,
                 [](auto) {
                     ParserPdIdList drives({{0xFFFF, 3}});
                     return new PdRebuildParsedObject(40, &drives.list, 358, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdRebuildParsedObject>(po);
                     return (base(po) << o.getOperation()).pdIdsOf(o.drives).str();
                 },
                 [](const ParsedObject* po) { return pdIdStorage(as<PdRebuildParsedObject>(po).drives); },
                 {}});
    c.push_back({"PdOnLine",
                 NO_DRIVES,
                 [](auto) {
                     ParserPdIdList drives({{8, 1}, {0xCCCC, 2}});
                     return new PdOnLineParsedObject(39, &drives.list, 3, 1, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdOnLineParsedObject>(po);
                     return (base(po) << o.getOperation() << o.isLocateStop()).pdIdsOf(o.drives).str();
                 },
                 [](const ParsedObject* po) { return pdIdStorage(as<PdOnLineParsedObject>(po).drives); },
                 {}});
    c.push_back({"PdHsp",
                 NO_DRIVES,
                 [](auto) {
                     ParserPdIdList drives({{8, 6}});
                     // a0 and a1 are locals, and the list holds their addresses, so the object
                     // must keep the bytes and not the pointers; owned lists the arrays list and
                     // each element address.
                     unsigned char a0 = 0, a1 = 3;
                     ArrayList<unsigned char*> arrays(4);
                     arrays.add(&a0);
                     arrays.add(&a1);
                     return new PdHspParsedObject(47, &drives.list, &arrays, 1, 1, 0, 1, 252);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdHspParsedObject>(po);
                     Desc d = base(po);
                     d.pdIdsOf(o.drives);
                     // Reads arrays without a null check because this row always passes two
                     // entries.
                     for (uint8_t i = 0; i < o.arrays->getCount(); ++i)
                         d << *o.arrays->get(i);
                     d << o.enclAffinity << o.dedicated << o.revertible << o.set;
                     return d.str();
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdHspParsedObject>(po);
                     Pointers p = pdIdStorage(o.drives);
                     p.push_back(o.arrays);
                     for (uint8_t i = 0; i < o.arrays->getCount(); ++i)
                         p.push_back(o.arrays->get(i));
                     return p;
                 },
                 {}});
    c.push_back(
        {"PdInfo",
         SHARED_DRIVES,
         [](ArrayList<EnclSlotId*>* drives) { return new PdInfoParsedObject(37, drives, 252); },
         [](const ParsedObject* po) { return base(po).drivesOf(as<PdInfoParsedObject>(po).getPhysDrvList()).str(); },
         {},
         [](const ParsedObject* po) { return as<PdInfoParsedObject>(po).getPhysDrvList(); }});
    c.push_back(
        {"PdReplaceMissing",
         SHARED_DRIVES,
         [](ArrayList<EnclSlotId*>* drives) { return new PdReplaceMissingParsedObject(44, drives, 127, 31, 252); },
         [](const ParsedObject* po) {
             const auto& o = as<PdReplaceMissingParsedObject>(po);
             return (base(po) << o.getArray() << o.getRow()).drivesOf(o.getPhysDrvList()).str();
         },
         {},
         [](const ParsedObject* po) { return as<PdReplaceMissingParsedObject>(po).getPhysDrvList(); }});
    c.push_back({"PdPrpRmv",
                 KEPT_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) { return new PdPrpRmvParsedObject(46, drives, 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdPrpRmvParsedObject>(po);
                     return (base(po) << o.undo).drivesOf(o.getPhysDrvList()).str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<PdPrpRmvParsedObject>(po).getPhysDrvList(); }});
    c.push_back({"PdClr",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) { return new PdClrParsedObject(41, drives, 2, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdClrParsedObject>(po);
                     return (base(po) << o.operation).drivesOf(o.getPhysDrvList()).str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<PdClrParsedObject>(po).getPhysDrvList(); }});
    c.push_back({"PdList",
                 NO_DRIVES,
                 [](auto) { return new PdListParsedObject(94, 252); },
                 plain<PdListParsedObject>(),
                 {},
                 {}});
    c.push_back({"DpmStat",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) {
                     // The stat type is set after construction. NullSharedListStillCounts shows
                     // that without this call the type comes out as 255.
                     auto* o = new DpmStatParsedObject(122, drives, 359, 252);
                     o->setStatType(608);
                     return o;
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<DpmStatParsedObject>(po);
                     return (base(po) << o.getOperation() << o.getStatType()).drivesOf(o.getPhysDrvList()).str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<DpmStatParsedObject>(po).getPhysDrvList(); }});
    c.push_back(
        {"LockKey",
         NO_DRIVES,
         [](auto) { return new LockKeyParsedObject(88, "NewKey#1", "pass phrase", "key-id-7", 1, 252, "OldKey#0", 1); },
         [](const ParsedObject* po) {
             const auto& o = as<LockKeyParsedObject>(po);
             return (base(po) << o.getSecurityKey() << o.getPassphrase() << o.getKeyId() << o.useEkms
                              << o.getOldSecurityKey() << o.oldIsPassphrase)
                 .str();
         },
         {},
         {}});
    c.push_back({"DestroyLockKey",
                 NO_DRIVES,
                 [](auto) { return new DestroyLockKeyParsedObject(87, 1, 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<DestroyLockKeyParsedObject>(po);
                     return (base(po) << o.force << o.typedAsDelete).str();
                 },
                 {},
                 {}});
    c.push_back({"PdReprovision",
                 SHARED_DRIVES,
                 [](ArrayList<EnclSlotId*>* drives) { return new PdReprovisionParsedObject(110, drives, 1, 252); },
                 [](const ParsedObject* po) {
                     const auto& o = as<PdReprovisionParsedObject>(po);
                     return (base(po) << o.force).drivesOf(o.getPhysDrvList()).str();
                 },
                 {},
                 [](const ParsedObject* po) { return as<PdReprovisionParsedObject>(po).getPhysDrvList(); }});
    c.push_back(
        {"AdPdKeyIDGetSet",
         SHARED_DRIVES,
         [](ArrayList<EnclSlotId*>* drives) { return new AdPdKeyIDGetSetParsedObject(91, drives, "key-id-9", 252); },
         [](const ParsedObject* po) {
             const auto& o = as<AdPdKeyIDGetSetParsedObject>(po);
             return (base(po) << o.getKeyId()).drivesOf(o.getPhysDrvList()).str();
         },
         {},
         [](const ParsedObject* po) { return as<AdPdKeyIDGetSetParsedObject>(po).getPhysDrvList(); }});
    c.push_back({"VmohCmd",
                 NO_DRIVES,
                 [](auto) {
                     // The names are locals, so the object has to copy each string; owned compares
                     // every name's address between the original and the clone.
                     string a("sda"), b("sdb"), d("sdc");
                     ArrayList<string*> names(4);
                     names.add(&a);
                     names.add(&b);
                     names.add(&d);
                     // The nine arguments do not end in 252 and this row does not name the adapter
                     // position; UnusualArgumentOrders checks this constructor's order with other
                     // values.
                     return new VmohCmdParsedObject(137, 11, 8, &names, 1, 1, 0, 2, 0);
                 },
                 [](const ParsedObject* po) {
                     const auto& o = as<VmohCmdParsedObject>(po);
                     Desc d = base(po);
                     d << o.getGroup() << o.getSubCommand() << o.getDeviceIndex() << o.isConfigured() << o.isForce()
                       << o.isAllDevices() << o.isSolvantorInfo();
                     for (uint8_t i = 0; i < o.getNameList()->getCount(); ++i)
                         d << *o.getNameList()->get(i);
                     return d.str();
                 },
                 [](const ParsedObject* po) {
                     const auto* names = as<VmohCmdParsedObject>(po).getNameList();
                     Pointers p;
                     for (uint8_t i = 0; i < names->getCount(); ++i)
                         p.push_back(names->get(i));
                     return p;
                 },
                 {}});
    return c;
}

class ParsedObjects : public ::testing::Test {
protected:
    // Each test starts with the drive counter at zero, whatever earlier tests freed.
    void SetUp() override { CountedDrive::deleted = 0; }
};

// The dispatcher clones an all-adapters object once per controller and destroys the original
// before any copy runs: every copy must answer what the original answered, from storage of its
// own, and share (not copy) the parser's drive list where the class shares it.
TEST_F(ParsedObjects, CloneMatchesSourceAndOutlivesIt) {
    for (const CloneCase& c : cloneCases()) {
        SCOPED_TRACE(c.name);
        CountedDrive::deleted = 0;
        // Two drives, so a SHARED_DRIVES row expects exactly 2 deletions once its last holder is
        // gone.
        ArrayList<EnclSlotId*>* drives = c.rule == NO_DRIVES ? nullptr : newDrives({{8, 1}, {0xFFFF, 5}});

        ParsedObject* original = c.make(drives);
        ASSERT_NE(original, nullptr);
        // Taken before clone() is called, so the expected string cannot be changed by the cloning
        // itself.
        const std::string expected = c.describe(original);
        ParsedObject* copy = original->clone();
        ASSERT_NE(copy, nullptr);
        // clone has to build the most derived class, not a base; otherwise the as<T> casts in
        // describe would throw.
        EXPECT_EQ(typeid(*copy), typeid(*original));
        EXPECT_EQ(copy->getAdapter(), original->getAdapter());

        if (c.owned) {
            Pointers mine = c.owned(original), theirs = c.owned(copy);
            for (const void* p : theirs) {
                // A null pointer passes because both sides may lack an optional list or name; any
                // non-null address the original also holds means the clone shares storage.
                EXPECT_TRUE(p == nullptr || std::find(mine.begin(), mine.end(), p) == mine.end());
            }
        }

        // Deleting the original first mirrors what the dispatcher does; a clone pointing into the
        // original's storage would then read freed memory in the describe call below.
        delete original;
        EXPECT_EQ(c.describe(copy), expected);
        if (c.drivesHeld) {
            // Equal pointers show the clone shares the caller's list and holds no copy of it.
            EXPECT_EQ(c.drivesHeld(copy), drives);
        }
        // While the copy still holds the list, no drive may have been freed, whatever the row's
        // rule.
        EXPECT_EQ(CountedDrive::deleted, 0);

        // Changing the copy's adapter is what the dispatcher does per controller; it has to work
        // on a copy whose original is already gone.
        copy->setAdapter(3);
        EXPECT_EQ(copy->getAdapter(), 3);
        delete copy;

        if (c.rule == SHARED_DRIVES) {
            // The copy is the last holder here, so deleting it frees the list together with both
            // drives.
            EXPECT_EQ(CountedDrive::deleted, 2) << "the last holder frees the list with its drives";
        } else if (c.rule == KEPT_DRIVES) {
            EXPECT_EQ(CountedDrive::deleted, 0) << "a kept list stays the parser's";
            // The object left the list alone, so it is freed here to keep later rows' counts
            // clean.
            freeDrives(drives);
        }
    }
}

TEST_F(ParsedObjects, CommandsWithoutControllersCloneToNothing) {
    // Built without an adapter argument; the test expects adapter 255.
    AdpCountParsedObject count(6);
    EXPECT_EQ(count.getAdapter(), 255);
    // These classes give a null clone, so the dispatcher gets no per-controller copies of them.
    EXPECT_EQ(count.clone(), nullptr);
    AppVersionParsedObject help(2, "AdpAllInfo", 0);
    EXPECT_EQ(help.clone(), nullptr);
    EXPECT_STREQ(help.getTopic().c_str(), "AdpAllInfo");
}

// Objects that share one list, destroyed in every order: the list goes exactly once, with the
// last of them, and every survivor reads the whole list until then.
TEST_F(ParsedObjects, SharedListIsFreedByTheLastHolderInAnyOrder) {
    // All six orders in which three objects can be deleted.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2]);
        CountedDrive::deleted = 0;
        ArrayList<EnclSlotId*>* drives = newDrives({{8, 1}, {8, 2}, {0xCCCC, 3}});
        // -a0,1,2 over classes that share the count.
        ParsedObject* objects[3] = {new PdInfoParsedObject(37, drives, 0), new PdClrParsedObject(41, drives, 0, 1),
                                    new PdReprovisionParsedObject(86, drives, 0, 2)};
        // Counts the holders of this list pointer; all three objects count, although they are of
        // different classes.
        EXPECT_EQ(sharedDriveListHolders(drives), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(CountedDrive::deleted, 0);
            for (int j = i; j < 3; ++j) {
                const auto* survivor = objects[order[j]];
                // Picks the getter by the survivor's class, checking PdInfo, then PdClr, then
                // PdReprovision.
                const ArrayList<EnclSlotId*>* list = dynamic_cast<const PdInfoParsedObject*>(survivor)
                                                         ? as<PdInfoParsedObject>(survivor).getPhysDrvList()
                                                     : dynamic_cast<const PdClrParsedObject*>(survivor)
                                                         ? as<PdClrParsedObject>(survivor).getPhysDrvList()
                                                         : as<PdReprovisionParsedObject>(survivor).getPhysDrvList();
                // Every object still alive, those at positions i to 2 of the order, sees all three
                // drives unchanged before the next deletion.
                ASSERT_EQ(list->getCount(), 3);
                EXPECT_EQ(list->get(2)->getEnclosureId(), 0xCCCC);
            }
            delete objects[order[i]];
        }
        // All three drives are freed only after the last object goes, and only once.
        EXPECT_EQ(CountedDrive::deleted, 3);
        // The count drops back to zero once the last holder has gone.
        EXPECT_EQ(sharedDriveListHolders(drives), 0);
    }
}

// Each list counts its own holders: the objects of another command line that still live (an
// earlier line's, or ones never released) keep this line's list from nobody.
TEST_F(ParsedObjects, EachSharedListCountsItsOwnHolders) {
    ArrayList<EnclSlotId*>* earlier = newDrives({{8, 1}});
    ParsedObject* earlierObject = new PdInfoParsedObject(37, earlier, 0);
    ArrayList<EnclSlotId*>* drives = newDrives({{8, 2}, {8, 3}});
    ParsedObject* object = new PdClrParsedObject(41, drives, 0, 1);
    ParsedObject* copy = object->clone();
    // The earlier line's single holder is counted apart from this line's two, the original and its
    // clone.
    EXPECT_EQ(sharedDriveListHolders(earlier), 1);
    EXPECT_EQ(sharedDriveListHolders(drives), 2);
    delete object;
    delete copy;
    // Freeing both holders of drives frees its 2 drives while earlierObject still holds its own
    // list.
    EXPECT_EQ(CountedDrive::deleted, 2);
    delete earlierObject;
    EXPECT_EQ(CountedDrive::deleted, 3);
}

// -aALL on three controllers: one object, three copies, the object destroyed first.
TEST_F(ParsedObjects, AllAdaptersCopiesKeepTheListAfterTheOriginalGoes) {
    ArrayList<EnclSlotId*>* drives = newDrives({{8, 1}, {9, 2}});
    PdFwDownloadPo* original = new PdFwDownloadPo(73, 0, 0, 0, drives, "fw.bin", 7, 0, 252);
    ParsedObject* copies[3];
    for (int i = 0; i < 3; ++i) {
        copies[i] = original->clone();
        // Each copy gets its own adapter, 0, 1 and 2.
        copies[i]->setAdapter(static_cast<uint8_t>(i));
    }
    // 4 holders: the original and its three copies.
    EXPECT_EQ(sharedDriveListHolders(drives), 4);
    delete original;
    delete copies[1];
    delete copies[0];
    // Two copies and the original are gone, but copies[2] still holds the list, so nothing has
    // been freed.
    EXPECT_EQ(CountedDrive::deleted, 0);
    const auto& last = as<PdFwDownloadPo>(copies[2]);
    EXPECT_EQ(last.getAdapter(), 2);
    ASSERT_EQ(last.getPhysDrvList()->getCount(), 2);
    EXPECT_EQ(last.getPhysDrvList()->get(1)->getSlot(), 2);
    delete copies[2];
    // The last copy frees both drives.
    EXPECT_EQ(CountedDrive::deleted, 2);
}

// An optional drive list that was not given still counts its holders, and nothing is freed.
TEST_F(ParsedObjects, NullSharedListStillCounts) {
    // A null drive list is counted as a key like any other pointer.
    DpmStatParsedObject* a = new DpmStatParsedObject(122, nullptr, 320, 0);
    AdpBootDriveParsedObject* b = new AdpBootDriveParsedObject(14, nullptr, 361, 1);
    ParsedObject* c = a->clone();
    // 3 holders of null: a, b and a's clone c, from two different classes.
    EXPECT_EQ(sharedDriveListHolders(nullptr), 3);
    EXPECT_EQ(as<DpmStatParsedObject>(c).getPhysDrvList(), nullptr);
    // setStatType was never called, and the test expects the clone to give 255.
    EXPECT_EQ(as<DpmStatParsedObject>(c).getStatType(), 255);
    delete b;
    delete a;
    delete c;
    // Deleting all three brings the count for null back to zero, and no drives existed to be
    // freed.
    EXPECT_EQ(sharedDriveListHolders(nullptr), 0);
}

// Constructors whose argument order is not (code, values..., adapter): distinct values show that
// each lands in its own field.
TEST_F(ParsedObjects, UnusualArgumentOrders) {
    // Adapter 4 is the sixth argument and firmware type 9 the seventh; the three flags 1, 0, 1
    // differ next to each other, so a swap would show.
    AdpFwFlashPo flash(60, "image.rom", 1, 0, 1, 4, 9);
    EXPECT_EQ(flash.getAdapter(), 4);
    EXPECT_EQ(flash.getFwType(), 9);
    EXPECT_EQ(flash.isResetNow(), 1);
    EXPECT_EQ(flash.isNoSigChk(), 0);
    EXPECT_EQ(flash.isNoVerChk(), 1);

    const uint8_t start[BBU_START_TIME_SIZE] = {0xFF, 0xFF, 0, 0, 23, 0, 0, 0};
    // Adapter 5 is the sixth argument, followed by learn mode 3, the start array and day 6; the
    // offset 100 and byte count 200 are told apart by their values.
    AdpBbuPo bbu(64, "props.txt", 12, 100, 200, 5, 3, start, 6);
    EXPECT_EQ(bbu.getAdapter(), 5);
    EXPECT_EQ(bbu.getScheduleLearnMode(), 3);
    EXPECT_EQ(bbu.getStartTime()[BBU_START_TIME_HOUR], 23);
    EXPECT_EQ(bbu.day, 6);
    EXPECT_EQ(bbu.getOffset(), 100);
    EXPECT_EQ(bbu.getNumBytes(), 200);

    // Adapter 6 sits between the flag and the old key " "; every text differs, so the fields
    // cannot be confused.
    LockKeyParsedObject create(89, "Key#1", "phrase", "id", 0, 6, " ", 0);
    EXPECT_EQ(create.getAdapter(), 6);
    EXPECT_STREQ(create.getOldSecurityKey().c_str(), " ");
    EXPECT_STREQ(create.getSecurityKey().c_str(), "Key#1");
    EXPECT_STREQ(create.getPassphrase().c_str(), "phrase");
    EXPECT_STREQ(create.getKeyId().c_str(), "id");

    ArrayList<unsigned char> lds = bytes({7});
    // Percent 30 and flag 1 come before the list and the adapter 2 comes last.
    LdExpansionParsedObject expansion(107, 30, 1, &lds, 2);
    EXPECT_EQ(expansion.getPercent(), 30);
    EXPECT_EQ(expansion.isDontExpandArray(), 1);
    EXPECT_EQ(expansion.getLdAt(0), 7);
    EXPECT_EQ(expansion.getAdapter(), 2);

    ArrayList<EnclSlotId*>* drives = newDrives({{3, 4}});
    // download is the only holder of drives, so its destructor at the end of this test frees the
    // list and the drive.
    PdFwDownloadPo download(73, 1, 0, 1, drives, "d.fw", 5, 0, 1);
    EXPECT_EQ(download.isOffline(), 1);
    EXPECT_EQ(download.isForceActivate(), 0);
    EXPECT_EQ(download.isSataBridge(), 1);
    EXPECT_EQ(download.getMode(), 5);
    EXPECT_EQ(download.isEncdevIdList(), 0);

    // Eighteen arguments with the adapter 7 last; the fields below are told apart by their values.
    CfgAutoParsedObject autoCfg(82, 5, 2, 1, 1, 0, 128, 1, 2, 3, 1, 0, 0, 2, 6, 1, 1, 7);
    EXPECT_EQ(autoCfg.raidLevel, 5);
    EXPECT_EQ(autoCfg.readPolicy, 2);
    EXPECT_EQ(autoCfg.writePolicy, 1);
    EXPECT_EQ(autoCfg.ioPolicy, 1);
    EXPECT_EQ(autoCfg.cachedBadBbu, 0);
    EXPECT_EQ(autoCfg.stripSize, 128);
    EXPECT_EQ(autoCfg.isSataOnly(), 1);
    EXPECT_EQ(autoCfg.getSpanCount(), 2);
    EXPECT_EQ(autoCfg.getHspCount(), 3);
    EXPECT_EQ(autoCfg.isDedicated(), 1);
    EXPECT_EQ(autoCfg.isEnclAffinity(), 0);
    EXPECT_EQ(autoCfg.isRevertible(), 0);
    EXPECT_EQ(autoCfg.encryption, 2);
    EXPECT_EQ(autoCfg.getPowerPolicy(), 6);
    EXPECT_EQ(autoCfg.isEnblPI(), 1);
    EXPECT_EQ(autoCfg.cache, 1);
    EXPECT_EQ(autoCfg.force, 0);
    // There is no after-LD argument in this form, and the test expects 255.
    EXPECT_EQ(autoCfg.getAfterLd(), 255);
    // The auto form takes no arrays, sizes or spare list, so all three getters give null.
    EXPECT_EQ(autoCfg.getArrays(), nullptr);
    EXPECT_EQ(autoCfg.getSizes(), nullptr);
    EXPECT_EQ(autoCfg.getHspList(), nullptr);
    EXPECT_EQ(autoCfg.getAdapter(), 7);

    // Adapter 0 with a null name list.
    VmohCmdParsedObject vmoh(137, 10, 0, nullptr, 0, 0, 1, 0, 1);
    EXPECT_EQ(vmoh.getAdapter(), 0);
    EXPECT_EQ(vmoh.getGroup(), 10);
    EXPECT_EQ(vmoh.isSolvantorInfo(), 1);
    EXPECT_EQ(vmoh.isAllDevices(), 1);
    // A null name list still gives back a list, one with no entries, so callers can read its count
    // without a null check.
    EXPECT_EQ(vmoh.getNameList()->getCount(), 0);
}

TEST_F(ParsedObjects, PropertyFormsFillTheFieldsTheyDoNotTake) {
    // The one-, two- and five-value forms, each with the adapter last.
    AdpPropertyPo one(12, 284, 3, 0);
    AdpPropertyPo two(11, 600, 4, 0, 0);
    AdpPropertyPo five(11, 640, 1, 7, 64, 30, 0);
    // The one-value form leaves all three extra fields at 255.
    EXPECT_EQ(one.getMaxFlushLines(), 255);
    EXPECT_EQ(one.getSecondValue(), 255);
    EXPECT_EQ(one.getMaxPdLatencyMs(), 255);
    EXPECT_EQ(two.getMaxFlushLines(), 255);
    // The two-value form takes the second value (0 here) but leaves the flush and latency fields
    // at 255.
    EXPECT_EQ(two.getSecondValue(), 0);
    EXPECT_EQ(two.getMaxPdLatencyMs(), 255);
    EXPECT_EQ(five.getMaxFlushLines(), 7);
    EXPECT_EQ(five.getSecondValue(), 64);
    EXPECT_EQ(five.getMaxPdLatencyMs(), 30);
}

// Reading past the end gives a fixed value instead of failing: 64 for a logical-drive list and 255
// for connectors.
TEST_F(ParsedObjects, ListsReadPastTheirEnd) {
    ArrayList<unsigned char> lds = bytes({0, 0, 3});
    LdParsedObject ld(27, &lds, 0);
    EXPECT_EQ(ld.getLdCount(), 3);
    EXPECT_EQ(ld.getLdAt(1), 0);
    EXPECT_EQ(ld.getLdAt(2), 3);
    // Index 3 lies past the three entries given, and the test expects 64.
    EXPECT_EQ(ld.getLdAt(3), 64);

    ArrayList<unsigned char> all = bytes({64});
    LdParsedObject ldAll(27, &all, 0);
    // A list holding the single entry 64 reads back 64 at index 0.
    EXPECT_EQ(ldAll.getLdAt(0), 64);
    LdDelParsedObject del(57, &all, 1, 0, 0);
    EXPECT_EQ(del.all, 1);
    ASSERT_EQ(del.lds->getCount(), 1);
    // LdDel keeps the entry as given, next to the all flag.
    EXPECT_EQ(del.lds->get(0), 64);

    ArrayList<unsigned char> connectors = bytes({2, 255});
    MuxModeParsedObject mux(76, 412, &connectors, 0);
    EXPECT_EQ(mux.getConnectorCount(), 2);
    EXPECT_EQ(mux.getConnectorAt(1), 255);
    // Index 2 lies past the two connectors, and the test expects 255.
    EXPECT_EQ(mux.getConnectorAt(2), 255);
}

TEST_F(ParsedObjects, AbsentOptionalValues) {
    ArrayList<unsigned char> empty(4);
    struct tm noYear = startTime();
    noYear.tm_year = 0;
    // The excluded list is empty and the year is zero.
    AdpCCSchedParsedObject sched(80, 2, 3, -1, &noYear, &empty, 0);
    // An empty excluded list is stored as null, which differs from AdpEventLogPo below, where an
    // empty list stays empty.
    EXPECT_EQ(sched.getExcludedLdList(), nullptr);
    // With tm_year zero the day and hour are not kept (17 and 22 come back as 0).
    EXPECT_EQ(sched.getStartTime()->tm_mday, 0);
    EXPECT_EQ(sched.getStartTime()->tm_hour, 0);
    // A null start time still gives a struct to read, with tm_isdst 0.
    AdpPrParsedObject pr(24, 341, 255, nullptr, 0);
    EXPECT_EQ(pr.getStartTime()->tm_isdst, 0);

    AdpDateTime mine = {1, 2, 3, 4, 5, 6};
    AdpDateTime noDate = {0xFFFF, 0, 0, 255, 0, 0};
    AdpTimeParsedObject getTime(16, &noDate, 0);
    // With the year 0xFFFF the call returns 1 and leaves the caller's struct as it was: year 1 and
    // second 6 are unchanged.
    EXPECT_EQ(getTime.getDateTime(&mine), 1);
    EXPECT_EQ(mine.year, 1);
    EXPECT_EQ(mine.second, 6);

    // A null name stays null, and the force flag is kept regardless.
    LdPropParsedObject noName(33, &empty, 340, 0, nullptr, 0, 1, 0);
    EXPECT_EQ(noName.getName(), nullptr);
    EXPECT_EQ(noName.isForce(), 1);

    // A null logical-drive list gives an empty list, while a null name stays null.
    CfgSSCDAddParsedObject sscd(130, nullptr, nullptr, 0, 0, 1, 0, nullptr, 0);
    EXPECT_EQ(sscd.getLdList()->getCount(), 0);
    EXPECT_EQ(sscd.getName(), nullptr);

    // For event logs a null list stays null, while an empty list gives an empty, non-null list.
    AdpEventLogPo eventsWithoutLds(20, "", 3, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(eventsWithoutLds.getLdList(), nullptr);
    AdpEventLogPo eventsEmptyLds(20, "", 7, 0, 0, &empty, 0, 0);
    ASSERT_NE(eventsEmptyLds.getLdList(), nullptr);
    EXPECT_EQ(eventsEmptyLds.getLdList()->getCount(), 0);
}

// One output file collects every controller's events: only the first copy starts it afresh.
TEST_F(ParsedObjects, EventLogCopiesAppendAfterTheFirst) {
    // The seventh argument is 0 here, and the clones of this one object are counted.
    AdpEventLogPo all(20, "events.txt", 4, 0x18, 0, nullptr, 0, 252);
    ParsedObject* first = all.clone();
    ParsedObject* second = all.clone();
    // The first clone starts the file afresh and the second appends to it.
    EXPECT_EQ(as<AdpEventLogPo>(first).isAppend(), 0);
    EXPECT_EQ(as<AdpEventLogPo>(second).isAppend(), 1);
    delete first;
    delete second;

    // The next command line's object starts its own file afresh: what was copied before counts for
    // nothing.
    AdpEventLogPo next(20, "events.txt", 4, 0x18, 0, nullptr, 0, 252);
    // A new source object starts its own count, so its first clone starts afresh again.
    ParsedObject* nextFirst = next.clone();
    EXPECT_EQ(as<AdpEventLogPo>(nextFirst).isAppend(), 0);
    delete nextFirst;

    // -a0 -aALL: the object for all adapters already appends to what adapter 0 wrote; its first
    // copy must not start the file afresh.
    AdpEventLogPo later(20, "events.txt", 4, 0x18, 0, nullptr, 1, 252);
    // Because the seventh argument was 1, even the first clone appends.
    ParsedObject* copy = later.clone();
    EXPECT_EQ(as<AdpEventLogPo>(copy).isAppend(), 1);
    delete copy;
}

// A list built by the parser is gone once the objects are made; the objects' own copies are not.
TEST_F(ParsedObjects, CopiedDriveListsOutliveTheParsersList) {
    PdCopyBackParsedObject* copyBack;
    CfgAddParsedObject* add;
    {
        // The parser's list and its entries are freed at the end of this block; both objects must
        // have copied the entries by then.
        ParserPdIdList drives({{0xFFFF, 5}, {0xCCCC, 5}});
        ArrayList<ArrayList<PdIdListObject*>*> arrays(4);
        arrays.add(&drives.list);
        copyBack = new PdCopyBackParsedObject(81, &drives.list, 353, 0);
        // Null sizes and a null spare list come back as null; only the arrays are copied.
        add = new CfgAddParsedObject(49, 1, 0, 0, 255, 255, 255, 255, 0xFFFF, nullptr, &arrays, nullptr, 0, 25, 0, 255,
                                     0);
    }
    // Both entries survive the block, in order, with their enclosure and slot ids.
    ASSERT_EQ(copyBack->drives->getCount(), 2);
    EXPECT_EQ(copyBack->drives->get(0)->getEnclId(), 0xFFFF);
    EXPECT_EQ(copyBack->drives->get(1)->getEnclId(), 0xCCCC);
    EXPECT_EQ(copyBack->drives->get(1)->getSlotId(), 5);
    ASSERT_EQ(add->getArrays()->getCount(), 1);
    // The nested copy keeps the second entry's enclosure id after the parser's list is gone.
    EXPECT_EQ(add->getArrays()->get(0)->get(1)->getEnclId(), 0xCCCC);
    EXPECT_EQ(add->getSizes(), nullptr);
    EXPECT_EQ(add->getHspList(), nullptr);
    delete copyBack;
    delete add;
}

TEST_F(ParsedObjects, SecretsAreOverwrittenBeforeRelease) {
    string key("Secret#123");
    // Overwrites the text in place and keeps its length, so the test can check each of the 10
    // characters.
    wipeSecret(key);
    ASSERT_EQ(key.length(), 10);
    for (int i = 0; i < key.length(); ++i)
        EXPECT_EQ(key[i], 0);
    string empty;
    // An empty string is accepted and stays empty.
    wipeSecret(empty);
    EXPECT_EQ(empty.length(), 0);
}

TEST_F(ParsedObjects, KeywordsServedByAnotherCommandTravelUnderItsCode) {
    const struct {
        // typed is the command code the user's keyword gives, and carried is the code the object
        // is built under.
        uint16_t typed, carried;
    } rows[] = {{42, 39}, {43, 39}, {45, 39}, {39, 39}, {108, 87}, {87, 87}, {37, 37}, {6, 6}};
    // Several typed codes map to one carried code, and a code that maps to itself, such as 37 or
    // 6, is passed through unchanged.
    for (const auto& r : rows)
        EXPECT_EQ(carriedCommandCode(r.typed), r.carried) << r.typed;
}

} // namespace
