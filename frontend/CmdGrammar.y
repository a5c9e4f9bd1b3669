%{
// The command grammar: every command with the options it accepts, then the global options in
// their fixed order. It only accepts or refuses a line; the parsers give the words their meaning.
// Where the rules overlap, the generator's default resolution decides, so the order of rules and
// alternatives is part of the language.

#include "CmdLineScan.h"
#include "CtMessage.h"

// The stack is fixed: a line that would need a deeper one is refused like any syntax error.
#define YYINITDEPTH 200
#define YYMAXDEPTH 200

void clerror(const char* message);
static void rejectLineAtFirstWord();
%}

%define api.prefix {cl}
%define api.token.prefix {GT_}
%define parse.error verbose

// The %token rows, one per code, are put here at build time from TokenTable.txt.

%start clOption

%%

clOption
    : clSubOption clPropOption
    ;

cfgEncryptType
    : %empty
    | TOKEN_FDE
    | TOKEN_CTRLBASED
    | TOKEN_SECURE
    ;

clPagebrk
    : %empty
    | TOKEN_PAGEBRK
    | TOKEN_PAGEBRK TOKEN_NUMBER
    ;

clSilent
    : %empty
    | TOKEN_SILENT
    ;

clSetLogLevel
    : %empty
    | TOKEN_SET_LOG_LEVEL TOKEN_NUMBER
    ;

clSetLogFileName
    : %empty
    | TOKEN_SET_LOG_FILE_NAME TOKEN_ALPHANUM_CONSTANT
    ;

clAppLogFileName
    : %empty
    | TOKEN_APP_LOG_FILE_NAME TOKEN_ALPHANUM_CONSTANT
    ;

clNoLog
    : %empty
    | TOKEN_NOLOG
    ;

clNewAppendFile
    : %empty
    | TOKEN_NEWLOGFILE
    | TOKEN_APPENDLOGFILE
    ;

clPropOption
    : clSilent clAppLogFileName clSetLogLevel clSetLogFileName clNoLog clNewAppendFile clPagebrk
    ;

clSubOption
    : %empty
        { rejectLineAtFirstWord(); YYABORT; }
    | TOKEN_UNKNOWN
        { clerror("unknown word"); YYABORT; }
    | adpAllInfo
    | BBUMfgSet
    | adpRaidInfo
    | adpCacheFlush
    | adpSetProp
    | adpGetProp
    | adpFacDefSet
    | adpSetVerify
    | adpSettings
    | adpCfgPage
    | adpFactorySettings
    | adpSetSasA
    | helpOption
    | adpSetSubOEMId
    | adpGetSubOEMId
    | adpSetTime
    | adpGetTime
    | adpPr
    | adpSetVerifyRaw
    | adpCCSched
    | adpPrSetDelay
    | adpBootDrive
    | adpBios
    | adpAutoRebuild
    | adpBbuCmd
    | cliVersion
    | adpEventLog
    | fwTermLog
    | encInfo
    | encStatus
    | adpFwFlash
    | adpUpdatePersistentPage
    | adpM0Flash
    | adpFwDump
    | phyInfo
    | phySetLinkSpeed
    | adpDiag
    | fullStrSeekTest
    | adpBatteryTest
    | adpNVRAMManip
    | ctmOption
    | vdInfo
    | vdExpansionInfo
    | vdExpansion
    | vdSetProp
    | vdGetProp
    | vdInit
    | vdCc
    | vdBi
    | vdRecon
    | vdPdInfo
    | vdGetNum
    | cfgClr
    | adpShutDown
    | adpRestart
    | cfgEachDisk
    | cfgVdAdd
    | cfgSpanAdd
    | cfgVeltaMoreAdd
    | cfgVeltaMoreDel
    | cfgDsply
    | cfgSave
    | cfgRestore
    | cfgForeign
    | cfgLdDel
    | cfgFreeSpaceInfo
    | pdInfo
    | pdOnline
    | pdHsp
    | pdMakeGood
    | pdMakeSystem
    | pdOffline
    | pdClear
    | pdRbld
    | pdLocate
    | pdMarkMissing
    | pdGetMissing
    | pdReplaceMissing
    | pdPrpRmv
    | pdGetNum
    | pdList
    | showEnclList
    | showVPD
    | showPdList
    | enclLocate
    | enclFwDownload
    | pdFwDownload
    | enclSetFacDef
    | muxgetmode
    | muxsetmode
    | phyerrorcounters
    | adpMfgSet
    | directpdmapping
    | pdCpyBk
    | cfgAllFreeDrvAdd
    | pdataidentifydata
    | ldMakeSecure
    | pdInstantSecureErase
    | pdReprovision
    | destroyLockKey
    | changeSecurityKey
    | createSecurityKey
    | setKeyID
    | getKeyID
    | verifySecurityKey
    | getPreservedCacheList
    | discardPreservedCacheList
    | adpalilog
    | adpgetpciinfo
    | LdBBMClr
    | AdpInfoCompare
    | AdpNameRtn
    | Snapshot
    | ShowSummary
    | perfMon
    | LDBreakMirror
    | LDViewMirror
    | LDJoinMirror
    | vdSetPwrPolicy
    | veltaMoreOperations
    | adpAEC
    | DpmStat
    | SecureErase
    | getbbtentries
    | adpHWDevice
    | cfgVeltaMoreDsply
    | adpgetvpd
    | adpsetvpd
    | vmohOption
    | adpDowngrade
    | PciSetLinkSpeed
    ;

singleAdpOption
    : TOKEN_ADAPTER TOKEN_NUMBER
    ;

adapterOption
    : TOKEN_ADAPTER numberList
    | TOKEN_ALL_ADAPTER
    ;

numberList
    : TOKEN_NUMBER
    | numberList TOKEN_NUMBER
    ;

singleVdIdOption
    : TOKEN_LOGICAL_DRIVE TOKEN_NUMBER
    ;

vdIdOption
    : TOKEN_LOGICAL_DRIVE numberList
    | TOKEN_ALL_LOGICAL_DRIVE
    ;

pdIdList
    : TOKEN_PHYSDRV TOKEN_CHANNEL_TARGET_LIST
    ;

enclIdList
    : TOKEN_ENCDEVID TOKEN_ENCDEVID_LIST
    ;

fileName
    : TOKEN_FILE TOKEN_ALPHANUM_CONSTANT
    ;

raidOption
    : TOKEN_RAID TOKEN_NUMBER
    ;

arrayNum
    : TOKEN_ARRAY TOKEN_NUMBER
    ;

adpAllInfo
    : TOKEN_ADPALLINFO adapterOption
    ;

BBUMfgSet
    : TOKEN_BBUMFGSET fileName adapterOption
    ;

adpRaidInfo
    : TOKEN_ADPRAIDINFO adapterOption
    ;

adpCacheFlush
    : TOKEN_ADPCACHEFLUSH adapterOption
    ;

percentageNum
    : TOKEN_PERCENTAGE TOKEN_NUMBER
    ;

startOffset
    : %empty
    | TOKEN_STARTOFFSET TOKEN_ALPHANUM_CONSTANT
    ;

endOffset
    : %empty
    | TOKEN_ENDOFFSET TOKEN_ALPHANUM_CONSTANT
    ;

nvramOp
    : TOKEN_ADPSTGREAD fileName
    | TOKEN_ADPSTGWRITE fileName
    | TOKEN_CLEAR
    ;

adpNVRAMOptions
    : nvramOp startOffset endOffset
    ;

adpNVRAMManip
    : TOKEN_ADPNVRAM adpNVRAMOptions singleAdpOption
    ;

adpPowerSavingOptions
    : TOKEN_NONE
    | TOKEN_MAX
    | TOKEN_AUTO
    | TOKEN_DONOTCACHE
    ;

powerSavingOptions
    : TOKEN_NONE
    | TOKEN_MAX
    | TOKEN_AUTO
    | TOKEN_DEFAULT
    | TOKEN_DONOTCACHE
    ;

adpSetPropOption
    : TOKEN_REBUILDRATE TOKEN_NUMBER
    | TOKEN_PATROLREADRATE TOKEN_NUMBER
    | TOKEN_BGIRATE TOKEN_NUMBER
    | TOKEN_CCRATE TOKEN_NUMBER
    | TOKEN_RECONRATE TOKEN_NUMBER
    | TOKEN_SPINUPDRVCNT TOKEN_NUMBER
    | TOKEN_SPINUPDELAY TOKEN_NUMBER
    | TOKEN_COERCIONMODE TOKEN_NUMBER
    | TOKEN_DISKWRITECACHEENABLE TOKEN_NUMBER
    | TOKEN_CLUSTERENABLE TOKEN_NUMBER
    | TOKEN_CACHEFLUSH TOKEN_NUMBER
    | TOKEN_PREDFAILPOLLINT TOKEN_NUMBER
    | TOKEN_BATWARNDISABLE TOKEN_NUMBER
    | TOKEN_ECCBUCKETSIZE TOKEN_NUMBER
    | TOKEN_ECCBUCKETLEAKRATE TOKEN_NUMBER
    | TOKEN_ABORTCCONERROR TOKEN_NUMBER
    | TOKEN_ADPALARMENBL
    | TOKEN_ADPALARMDSBL
    | TOKEN_ADPALARMSILENCE
    | TOKEN_CPYBKENABLE TOKEN_NUMBER
    | TOKEN_AUTODTBACKPLANEDISABLE TOKEN_NUMBER
    | TOKEN_SMART_CPYBKENABLE TOKEN_NUMBER
    | TOKEN_SSD_SMART_CPYBKENABLE TOKEN_NUMBER
    | TOKEN_LOADBALANCE TOKEN_NUMBER
    | TOKEN_USEFDEONLYENCRYPT TOKEN_NUMBER
    | TOKEN_PRCORRECTUNCFGDAREAS TOKEN_NUMBER
    | TOKEN_NCQENBL
    | TOKEN_NCQDSBL
    | TOKEN_MAINT_PD_FAIL_HIST_ENBL TOKEN_NUMBER
    | TOKEN_ENBLSPINDNUNCFGDRV TOKEN_NUMBER
    | TOKEN_AUTOENHANCEDIMPORTENBL
    | TOKEN_AUTOENHANCEDIMPORTDSBL
    | TOKEN_EXPOSE_ENCL_DEV_ENBL TOKEN_NUMBER
    | TOKEN_RSTRHOTSPAREONINSERT TOKEN_NUMBER
    | TOKEN_DISABLEONLINECTRLRESET TOKEN_NUMBER
    | TOKEN_ALLOWBOOTWITHPINNEDCACHE TOKEN_NUMBER
    | TOKEN_DSBLSPINDNHOTSPARE TOKEN_NUMBER
    | TOKEN_SPINDOWNTIME TOKEN_NUMBER
    | TOKEN_DEFAULT_SNAPSHOT_SPACE TOKEN_NUMBER TOKEN_PERCENT
    | TOKEN_DEFAULT_VIEW_SPACE TOKEN_NUMBER TOKEN_PERCENT
    | TOKEN_AUTO_SNAPSHOT_SPACE TOKEN_NUMBER TOKEN_PERCENT
    | TOKEN_ENBL_JBOD TOKEN_NUMBER
    | TOKEN_DSBL_CACHEBYPASS TOKEN_NUMBER
    | TOKEN_SECUREALLPDS TOKEN_NUMBER
    | TOKEN_SECURITYKEYPERPD TOKEN_NUMBER
    | TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE TOKEN_NUMBER
    | TOKEN_DEFAULTLDPSPOLICY adpPowerSavingOptions
    | TOKEN_DISABLELDPS TOKEN_INTERVAL TOKEN_NUMBER TOKEN_TIME TOKEN_NUMBER
    | TOKEN_SPINUPENCDRVCNT TOKEN_NUMBER
    | TOKEN_SPINUPENCDELAY TOKEN_NUMBER
    | TOKEN_DPMENABLE TOKEN_NUMBER
    | TOKEN_ENBL_E_GHSP TOKEN_NUMBER
    | TOKEN_ENBL_E_UG TOKEN_NUMBER
    | TOKEN_ENBL_E_SMARTER TOKEN_NUMBER
    | TOKEN_PREVENTPIIMPORT TOKEN_NUMBER
    | TOKEN_ENBLPI TOKEN_NUMBER
    | TOKEN_PERFMODE TOKEN_NUMBER
    | TOKEN_PERFMODE TOKEN_NUMBER TOKEN_MAXFLUSHLINES TOKEN_NUMBER TOKEN_NUMIOSTOORDER TOKEN_NUMBER
    | TOKEN_PERFMODE TOKEN_NUMBER TOKEN_MAXFLUSHLINES TOKEN_NUMBER TOKEN_MAXPDLATENCYMS TOKEN_NUMBER
    | TOKEN_SUPPORTSSDPATROLREAD TOKEN_NUMBER
    | TOKEN_FORCESGPIO TOKEN_NUMBER
    ;

adpSetProp
    : TOKEN_SET_ADPPROPERTY adpSetPropOption adapterOption
    ;

adpGetPropOption
    : TOKEN_REBUILDRATE
    | TOKEN_PATROLREADRATE
    | TOKEN_BGIRATE
    | TOKEN_CCRATE
    | TOKEN_RECONRATE
    | TOKEN_SPINUPDRVCNT
    | TOKEN_SPINUPDELAY
    | TOKEN_COERCIONMODE
    | TOKEN_DISKWRITECACHEENABLE
    | TOKEN_CLUSTERENABLE
    | TOKEN_CACHEFLUSH
    | TOKEN_PREDFAILPOLLINT
    | TOKEN_BATWARNDISABLE
    | TOKEN_ECCBUCKETSIZE
    | TOKEN_ECCBUCKETLEAKRATE
    | TOKEN_ECCBUCKETCOUNT
    | TOKEN_ABORTCCONERROR
    | TOKEN_ADPALARMDSPLY
    | TOKEN_CPYBKENABLE
    | TOKEN_AUTODTBACKPLANEDISABLE
    | TOKEN_SMART_CPYBKENABLE
    | TOKEN_SSD_SMART_CPYBKENABLE
    | TOKEN_LOADBALANCE
    | TOKEN_USEFDEONLYENCRYPT
    | TOKEN_PRCORRECTUNCFGDAREAS
    | TOKEN_NCQDSPLY
    | TOKEN_MAINT_PD_FAIL_HIST_ENBL
    | TOKEN_ENBLSPINDNUNCFGDRV
    | TOKEN_WBSUPPORT
    | TOKEN_AUTOENHANCEDIMPORTDSPLY
    | TOKEN_EXPOSE_ENCL_DEV_ENBL
    | TOKEN_RSTRHOTSPAREONINSERT
    | TOKEN_DISABLEONLINECTRLRESET
    | TOKEN_ALLOWBOOTWITHPINNEDCACHE
    | TOKEN_DSBLSPINDNHOTSPARE
    | TOKEN_SPINDOWNTIME
    | TOKEN_DEFAULT_SNAPSHOT_SPACE
    | TOKEN_DEFAULT_VIEW_SPACE
    | TOKEN_AUTO_SNAPSHOT_SPACE
    | TOKEN_ENBL_JBOD
    | TOKEN_DSBL_CACHEBYPASS
    | TOKEN_SECUREALLPDS
    | TOKEN_SECURITYKEYPERPD
    | TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE
    | TOKEN_DEFAULTLDPSPOLICY
    | TOKEN_SPINUPENCDRVCNT
    | TOKEN_SPINUPENCDELAY
    | TOKEN_DISABLELDPSINTERVAL
    | TOKEN_DISABLELDPSTIME
    | TOKEN_DISABLELDPS
    | TOKEN_DPMENABLE
    | TOKEN_ENBL_E_GHSP
    | TOKEN_ENBL_E_UG
    | TOKEN_ENBL_E_SMARTER
    | TOKEN_PREVENTPIIMPORT
    | TOKEN_ENBLPI
    | TOKEN_PERFMODE
    | TOKEN_PERFMODEVALUES
    | TOKEN_SUPPORTSSDPATROLREAD
    | TOKEN_FORCESGPIO
    ;

adpGetProp
    : TOKEN_GET_ADPPROPERTY adpGetPropOption adapterOption
    ;

adpFacDefSet
    : TOKEN_ADPFACDEFSET adapterOption
    ;

adpSettingsOption
    : TOKEN_ADPSTGREAD fileName
    | TOKEN_ADPSTGWRITE fileName
    ;

adpSettings
    : TOKEN_ADPSETTINGS adpSettingsOption singleAdpOption
    ;

busNumSlaveAddrOption
    : %empty
    | TOKEN_BUS TOKEN_NUMBER TOKEN_SLAVEADDR TOKEN_NUMBER
    ;

adpHWDeviceOption
    : TOKEN_ADPSTGREAD TOKEN_DEVICETYPE TOKEN_NUMBER busNumSlaveAddrOption TOKEN_START TOKEN_NUMBER TOKEN_SIZE TOKEN_NUMBER fileName
    | TOKEN_ADPSTGREAD TOKEN_DEVICETYPE TOKEN_NUMBER busNumSlaveAddrOption TOKEN_SIZE TOKEN_NUMBER fileName
    | TOKEN_ADPSTGREAD TOKEN_DEVICETYPE TOKEN_NUMBER busNumSlaveAddrOption fileName
    | TOKEN_ADPSTGWRITE TOKEN_DEVICETYPE TOKEN_NUMBER busNumSlaveAddrOption TOKEN_START TOKEN_NUMBER fileName
    | TOKEN_ADPSTGWRITE TOKEN_DEVICETYPE TOKEN_NUMBER busNumSlaveAddrOption fileName
    ;

adpHWDevice
    : TOKEN_ADPHWDEVICE adpHWDeviceOption singleAdpOption
    ;

adpPageType
    : TOKEN_PAGETYPE TOKEN_ALPHANUM_CONSTANT TOKEN_NUMBER TOKEN_NUMBER
    ;

adpCfgPageOpt
    : TOKEN_ADPSTGREAD TOKEN_NUMBER adpPageType
    | TOKEN_ADPSTGWRITE TOKEN_NUMBER adpPageType
    ;

adpCfgPage
    : TOKEN_ADPCFGPAGE adpCfgPageOpt fileName singleAdpOption
    ;

adpSetVerify
    : TOKEN_ADPSETVERIFY fileName adapterOption
    ;

adpFactorySettingsOption
    : %empty
    | TOKEN_SETMFGDATA
    | TOKEN_SETMFCDATA
    | TOKEN_SETPCIDATA
    | TOKEN_SETSASADDR
    ;

adpFactorySettings
    : TOKEN_ADPFACTORYSETTINGS adpFactorySettingsOption fileName singleAdpOption
    ;

adpMfgSet
    : TOKEN_MFGSETTINGS fileName singleAdpOption
    ;

adpSetSasA
    : TOKEN_ADPSETSASA TOKEN_ALPHANUM_CONSTANT singleAdpOption
    ;

helpOption
    : TOKEN_HELP
    | TOKEN_HELP TOKEN_ALPHANUM_CONSTANT
    | TOKEN_HELP TOKEN_ALPHANUM_CONSTANT adapterOption
    | TOKEN_HELP adapterOption
    | TOKEN_HELP_SHT
    | TOKEN_HELP_SHT TOKEN_ALPHANUM_CONSTANT
    | TOKEN_HELP_SHT TOKEN_ALPHANUM_CONSTANT adapterOption
    | TOKEN_HELP_SHT adapterOption
    | TOKEN_Q_MARK
    | TOKEN_Q_MARK TOKEN_ALPHANUM_CONSTANT
    | TOKEN_Q_MARK TOKEN_ALPHANUM_CONSTANT adapterOption
    | TOKEN_Q_MARK adapterOption
    ;

adpSetSubOEMId
    : TOKEN_ADPSETSUBOEMID TOKEN_ALPHANUM_CONSTANT singleAdpOption
    ;

adpGetSubOEMId
    : TOKEN_ADPGETSUBOEMID singleAdpOption
    ;

adpSetTime
    : TOKEN_SETTIME TOKEN_NUMBER TOKEN_NUMBER TOKEN_NUMBER TOKEN_NUMBER adapterOption
    ;

adpGetTime
    : TOKEN_GETTIME adapterOption
    ;

adpSetVerifyRaw
    : TOKEN_ADPSETVERIFY_RAW fileName adapterOption
    ;

setDelay
    : TOKEN_PRSETDELAY TOKEN_NUMBER
    ;

setStartTime
    : TOKEN_START_TIME TOKEN_NUMBER TOKEN_NUMBER
    ;

maxConcurrentPD
    : TOKEN_MAXCONCURRENT_PD TOKEN_NUMBER
    ;

adpPrOptions
    : TOKEN_PRENABLEAUTO
    | TOKEN_PRENABLEMANUAL
    | TOKEN_DISABLE
    | TOKEN_START
    | TOKEN_STOP
    | TOKEN_PRINFO
    | setDelay
    | setStartTime
    | maxConcurrentPD
    | TOKEN_SUSPEND
    | TOKEN_RESUME
    | TOKEN_PR_SSD_ENABLE
    | TOKEN_PR_SSD_DISABLE
    ;

adpPr
    : TOKEN_ADPPR adpPrOptions adapterOption
    ;

adpPrSetDelay
    : TOKEN_PRSETDELAY TOKEN_NUMBER adapterOption
    ;

excludeLdOp
    : %empty
    | TOKEN_EXCLUDE_LD TOKEN_LOGICAL_DRIVE numberList
    ;

CCSchedSetMode
    : TOKEN_MODESEQ
    | TOKEN_MODECONC
    ;

CCSchedSetStartTime
    : %empty
    | setStartTime
    ;

ccSchedSetDelay
    : %empty
    | setDelay
    ;

adpCCSchedOptions
    : TOKEN_PRINFO
    | TOKEN_DISABLE
    | CCSchedSetMode excludeLdOp CCSchedSetStartTime ccSchedSetDelay
    | setStartTime
    | setDelay
    ;

adpCCSched
    : TOKEN_CC_SCHEDULING adpCCSchedOptions adapterOption
    ;

adpBootDriveOptions
    : TOKEN_SET singleVdIdOption
    | TOKEN_SET pdIdList
    | TOKEN_UNSET singleVdIdOption
    | TOKEN_UNSET pdIdList
    | TOKEN_GET
    ;

adpBootDrive
    : TOKEN_ADPBOOTDRV adpBootDriveOptions adapterOption
    ;

adpBiosOptions
    : TOKEN_ENABLE
    | TOKEN_DISABLE
    | TOKEN_STOPONERROR
    | TOKEN_BYPASSERROR
    | TOKEN_ENBLAUTOSELECTBOOTLD
    | TOKEN_DSBLAUTOSELECTBOOTLD
    | TOKEN_DISPLAY
    | TOKEN_HEADLESSCONTINUEONERROR
    | TOKEN_HEADLESSAFEMODE
    ;

adpBios
    : TOKEN_ADPBIOS adpBiosOptions adapterOption
    ;

enDisableOptions
    : TOKEN_ENABLE
    | TOKEN_DISABLE
    ;

adpAutoRebuildOption
    : enDisableOptions
    | TOKEN_DISPLAY
    ;

adpAutoRebuild
    : TOKEN_ADPAUTORBLD adpAutoRebuildOption adapterOption
    ;

offset
    : %empty
    | TOKEN_OFFSET TOKEN_ALPHANUM_CONSTANT
    ;

getGGEEPDataOption
    : offset TOKEN_NUMBYTES TOKEN_NUMBER
    ;

startTime
    : TOKEN_STARTTIME TOKEN_ALPHANUM_CONSTANT TOKEN_NUMBER
    ;

ScheduleLearnOption
    : TOKEN_DISABLE
    | TOKEN_PRINFO
    | startTime
    ;

adpBbuCmdOption
    : %empty
    | TOKEN_GETBBUSTATUS
    | TOKEN_GETBBUCAPACITYINFO
    | TOKEN_GETBBUDESIGNINFO
    | TOKEN_BBULEARN
    | TOKEN_GETBBUPROPERTIES
    | TOKEN_BBUMFGSLEEP
    | TOKEN_BBUMFGSEAL
    | TOKEN_SETBBUPROPERTIES fileName
    | TOKEN_GETGGEEPDATA getGGEEPDataOption
    | TOKEN_GETBBUMODES
    | TOKEN_SCHEDULELEARN ScheduleLearnOption
    ;

cliVersionOption
    : %empty
    | TOKEN_CTRL
    | TOKEN_CLI
    | TOKEN_DRIVER
    | TOKEN_UEFI
    | TOKEN_PD
    ;

adpBbuCmd
    : TOKEN_ADPBBUCMD adpBbuCmdOption adapterOption
    ;

cliVersion
    : TOKEN_CLIVERSION cliVersionOption adapterOption
    ;

adpEventFile
    : %empty
    | fileName
    ;

adpEventInfo
    : %empty
    | TOKEN_PRINFO
    ;

adpEventWarning
    : %empty
    | TOKEN_EVENT_WARNING
    ;

adpEventCritical
    : %empty
    | TOKEN_EVENT_CRITICAL
    ;

adpEventFatal
    : %empty
    | TOKEN_EVENT_FATAL
    ;

adpEventFilter
    : adpEventInfo adpEventWarning adpEventCritical adpEventFatal
    | adpEventInfo adpEventWarning adpEventFatal adpEventCritical
    | adpEventInfo adpEventCritical adpEventWarning adpEventFatal
    | adpEventInfo adpEventCritical adpEventFatal adpEventWarning
    | adpEventInfo adpEventFatal adpEventWarning adpEventCritical
    | adpEventInfo adpEventFatal adpEventCritical adpEventWarning
    | adpEventWarning adpEventInfo adpEventCritical adpEventFatal
    | adpEventWarning adpEventInfo adpEventFatal adpEventCritical
    | adpEventWarning adpEventCritical adpEventInfo adpEventFatal
    | adpEventWarning adpEventCritical adpEventFatal adpEventInfo
    | adpEventWarning adpEventFatal adpEventInfo adpEventCritical
    | adpEventWarning adpEventFatal adpEventCritical adpEventInfo
    | adpEventCritical adpEventInfo adpEventWarning adpEventFatal
    | adpEventCritical adpEventInfo adpEventFatal adpEventWarning
    | adpEventCritical adpEventWarning adpEventInfo adpEventFatal
    | adpEventCritical adpEventWarning adpEventFatal adpEventInfo
    | adpEventCritical adpEventFatal adpEventInfo adpEventWarning
    | adpEventCritical adpEventFatal adpEventWarning adpEventInfo
    | adpEventFatal adpEventInfo adpEventWarning adpEventCritical
    | adpEventFatal adpEventInfo adpEventCritical adpEventWarning
    | adpEventFatal adpEventWarning adpEventInfo adpEventCritical
    | adpEventFatal adpEventWarning adpEventCritical adpEventInfo
    | adpEventFatal adpEventCritical adpEventInfo adpEventWarning
    | adpEventFatal adpEventCritical adpEventWarning adpEventInfo
    ;

adpEventLogOption
    : TOKEN_CLEAR
    | TOKEN_GETEVENTLOGINFO
    | TOKEN_GETCCINCON fileName vdIdOption
    | TOKEN_GETEVENTS adpEventFilter adpEventFile
    | TOKEN_GETSINCEREBOOT adpEventFilter adpEventFile
    | TOKEN_GETSINCESHUTDOWN adpEventFilter adpEventFile
    | TOKEN_INCLUDEDELETED adpEventFilter adpEventFile
    | TOKEN_GETLATEST TOKEN_NUMBER adpEventFilter adpEventFile
    ;

adpEventLog
    : TOKEN_ADPEVENTLOG adpEventLogOption adapterOption
    ;

fwTermLogOption
    : TOKEN_BBUON
    | TOKEN_BBUOFF
    | TOKEN_BBUOFF_TEMP
    | TOKEN_BBUGET
    | TOKEN_CLEAR
    | TOKEN_DISPLAY
    ;

fwTermLog
    : TOKEN_ADPTERMLOG fwTermLogOption adapterOption
    ;

encInfo
    : TOKEN_ENCINFO adapterOption
    ;

encStatus
    : TOKEN_ENCSTATUS adapterOption
    ;

adpFwFlashOption
    : fileName
    | fileName TOKEN_NORESETNOW
    | fileName TOKEN_NOSIGCHK
    | fileName TOKEN_NOVERCHK
    | fileName TOKEN_NORESETNOW TOKEN_NOVERCHK
    | fileName TOKEN_NORESETNOW TOKEN_NOSIGCHK
    | fileName TOKEN_NOSIGCHK TOKEN_NOVERCHK
    | fileName TOKEN_NOVERCHK TOKEN_NOSIGCHK
    | fileName TOKEN_NORESETNOW TOKEN_NOSIGCHK TOKEN_NOVERCHK
    | fileName TOKEN_NORESETNOW TOKEN_NOVERCHK TOKEN_NOSIGCHK
    ;

adpUpdatePersistentPageOption
    : fileName
    | TOKEN_CLEAR
    | fileName TOKEN_NOSIGCHK
    | fileName TOKEN_NOVERCHK
    | fileName TOKEN_NOSIGCHK TOKEN_NOVERCHK
    | fileName TOKEN_NOVERCHK TOKEN_NOSIGCHK
    ;

fwTypeOption
    : %empty
    | TOKEN_FWTYPE TOKEN_NUMBER
    ;

adpFwFlash
    : TOKEN_ADPFWFLASH adpFwFlashOption fwTypeOption adapterOption
    ;

adpDowngrade
    : TOKEN_ADPDOWNGRADE adapterOption
    ;

adpUpdatePersistentPage
    : TOKEN_ADPUPDATEPERSISTENTCFGPAGE adpUpdatePersistentPageOption adapterOption
    ;

adpM0Flash
    : TOKEN_ADPM0FLASH fileName
    ;

adpFwDump
    : TOKEN_ADPFWDUMP
    | TOKEN_ADPFWDUMP fileName
    ;

phyInfo
    : TOKEN_PHYINFO TOKEN_PHY TOKEN_NUMBER adapterOption
    ;

phySetLinkSpeed
    : TOKEN_PHYSETLINKSPEED TOKEN_PHY TOKEN_NUMBER TOKEN_NUMBER adapterOption
    ;

adpDiag
    : TOKEN_ADPDIAG TOKEN_NUMBER adapterOption
    | TOKEN_ADPDIAG adapterOption
    ;

adpBatteryTest
    : TOKEN_ADPBATTEST adapterOption
    ;

fullStrSeekTest
    : TOKEN_FULLSTRSEEKTEST adapterOption
    ;

ctmOption
    : TOKEN_APPVERSION
    | TOKEN_APPVERSION adapterOption
    | TOKEN_ADPCOUNT
    | TOKEN_ADPLIST
    ;

vdInfo
    : TOKEN_LDINFO vdIdOption adapterOption
    ;

vdExpansionInfo
    : TOKEN_GETLDEXPANSIONINFO vdIdOption adapterOption
    ;

vdExpansion
    : TOKEN_LDEXPANSION percentageNum TOKEN_DONTEXPANDARRAY vdIdOption adapterOption
    | TOKEN_LDEXPANSION percentageNum vdIdOption adapterOption
    ;

vdSetPropCacheOption
    : TOKEN_DSBLPI
    | TOKEN_CIO
    | TOKEN_DIO
    | TOKEN_WT
    | TOKEN_WB
    | TOKEN_FORCED_WB
    | TOKEN_RA
    | TOKEN_RAA
    | TOKEN_RAN
    | TOKEN_CACHE_BADBBU
    | TOKEN_CACHE_BADBBU_NO
    ;

vdSetPropAccessOption
    : TOKEN_ACCESS_RW
    | TOKEN_ACCESS_RO
    | TOKEN_ACCESS_BLK
    | TOKEN_REMOVE_BLKACCESS
    ;

vdSetPropNameOption
    : TOKEN_NAME TOKEN_ALPHANUM_CONSTANT
    ;

vdSetPropDskCacheOption
    : TOKEN_DSKCACHE_EN
    | TOKEN_DSKCACHE_DIS
    ;

vdSetPropConsistnecyOption
    : TOKEN_CONSISTENT
    | TOKEN_INCONSISTENT
    ;

vdSetPropOption
    : vdSetPropCacheOption
    | vdSetPropAccessOption
    | vdSetPropNameOption
    | vdSetPropDskCacheOption
    | vdSetPropConsistnecyOption
    ;

vdSetProp
    : TOKEN_SET_LDPROPERTY vdSetPropOption vdIdOption adapterOption
    | TOKEN_SET_LDPROPERTY vdSetPropOption TOKEN_IMMEDIATE vdIdOption adapterOption
    ;

vdGetPropOption
    : TOKEN_CACHE
    | TOKEN_ACCESS
    | TOKEN_DSKCACHE
    | TOKEN_NAME
    | TOKEN_CONSISTENCY
    | TOKEN_PSPOLICY
    | TOKEN_DSBLPI
    ;

vdGetProp
    : TOKEN_GET_LDPROPERTY vdGetPropOption vdIdOption adapterOption
    ;

vdInitOption
    : TOKEN_START
    | TOKEN_START TOKEN_FULL
    | TOKEN_STOP
    | TOKEN_SHOWPROG
    | TOKEN_PROGDSPLY
    ;

vdInit
    : TOKEN_LDINIT vdInitOption vdIdOption adapterOption
    ;

vdCcOption
    : TOKEN_START
    | TOKEN_START TOKEN_FORCE
    | TOKEN_STOP
    | TOKEN_SHOWPROG
    | TOKEN_PROGDSPLY
    | TOKEN_SUSPEND
    | TOKEN_RESUME
    ;

vdCc
    : TOKEN_LDCC vdCcOption vdIdOption adapterOption
    ;

vdBiOption
    : TOKEN_ENABLE
    | TOKEN_DISABLE
    | TOKEN_GETSETTING
    | TOKEN_STOP
    | TOKEN_SHOWPROG
    | TOKEN_PROGDSPLY
    | TOKEN_SUSPEND
    | TOKEN_RESUME
    ;

vdBi
    : TOKEN_LDBI vdBiOption vdIdOption adapterOption
    ;

reconAdd
    : TOKEN_ADD pdIdList
    ;

reconRemove
    : TOKEN_RMV pdIdList
    ;

addRemove
    : %empty
    | reconAdd
    | reconRemove
    ;

reconStart
    : TOKEN_START raidOption addRemove
    ;

vdReconOption
    : reconStart
    | TOKEN_SHOWPROG
    | TOKEN_PROGDSPLY
    | TOKEN_SUSPEND
    | TOKEN_RESUME
    ;

vdRecon
    : TOKEN_LDRECON vdReconOption singleVdIdOption singleAdpOption
    | TOKEN_LDRECON vdReconOption singleVdIdOption TOKEN_FORCE singleAdpOption
    ;

vdPdInfo
    : TOKEN_LDPDINFO adapterOption
    ;

vdGetNum
    : TOKEN_LDNUMBER adapterOption
    ;

cfgClr
    : TOKEN_ADPCFGCLR adapterOption
    | TOKEN_ADPCFGCLR TOKEN_FORCE adapterOption
    ;

multipleVdIdOption
    : TOKEN_LOGICAL_DRIVE numberList
    ;

targetIdOption
    : TOKEN_SNAPSHOT_TARGETID TOKEN_NUMBER
    ;

ViewAccessOption
    : TOKEN_ACCESS_RW
    | TOKEN_ACCESS_RO
    | TOKEN_ACCESS_BLK
    ;

viewParams
    : %empty
    | TOKEN_CREATE_VIEW TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT
    | TOKEN_CREATE_VIEW ViewAccessOption TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT ViewAccessOption TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW
    | TOKEN_CREATE_VIEW ViewAccessOption
    | TOKEN_CREATE_VIEW TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT ViewAccessOption
    | TOKEN_CREATE_VIEW TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT TOKEN_SIZE TOKEN_NUMBER
    ;

snapshotTime
    : TOKEN_SNAPSHOT_TIME TOKEN_NUMBER TOKEN_NUMBER TOKEN_NUMBER TOKEN_NUMBER
    ;

viewTime
    : TOKEN_VIEW_TIME TOKEN_NUMBER TOKEN_NUMBER TOKEN_NUMBER TOKEN_NUMBER
    ;

createViewParams
    : TOKEN_CREATE_VIEW snapshotTime TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT ViewAccessOption TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW snapshotTime ViewAccessOption TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW snapshotTime TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW snapshotTime TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_CREATE_VIEW snapshotTime TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT ViewAccessOption
    | TOKEN_CREATE_VIEW snapshotTime ViewAccessOption
    | TOKEN_CREATE_VIEW snapshotTime TOKEN_VIEW_NAME TOKEN_ALPHANUM_CONSTANT
    | TOKEN_CREATE_VIEW snapshotTime
    ;

Snapshot
    : TOKEN_SNAPSHOT TOKEN_DISABLE singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE TOKEN_SIZE TOKEN_NUMBER targetIdOption TOKEN_AUTO_SNAPSHOT TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE TOKEN_SIZE TOKEN_NUMBER targetIdOption singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE TOKEN_SIZE TOKEN_NUMBER targetIdOption TOKEN_AUTO_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE TOKEN_SIZE TOKEN_NUMBER targetIdOption TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE targetIdOption TOKEN_AUTO_SNAPSHOT TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE targetIdOption singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE targetIdOption TOKEN_AUTO_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ENABLE targetIdOption TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_SNAPSHOT_SETPROP TOKEN_AUTO_SNAPSHOT TOKEN_NUMBER singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_SNAPSHOT_SETPROP TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT TOKEN_NUMBER singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_TAKE_SNAPSHOT TOKEN_SNAPSHOT_NAME TOKEN_ALPHANUM_CONSTANT viewParams multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_TAKE_SNAPSHOT viewParams multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT snapshotTime TOKEN_FORCE multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT snapshotTime TOKEN_YES multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT snapshotTime multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT TOKEN_ALL TOKEN_FORCE multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT TOKEN_ALL TOKEN_YES multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT TOKEN_ALL multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT TOKEN_FORCE multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT TOKEN_YES multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_SNAPSHOT multipleVdIdOption adapterOption
    | TOKEN_SNAPSHOT createViewParams singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_VIEW snapshotTime singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_DELETE_VIEW singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ROLLBACK snapshotTime singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ROLLBACK snapshotTime TOKEN_FORCE singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_ROLLBACK snapshotTime TOKEN_YES singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_PRINFO snapshotTime singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_PRINFO viewTime singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_PRINFO singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_CLEAN_SNAPSHOT singleVdIdOption adapterOption
    | TOKEN_SNAPSHOT TOKEN_VIEW_INFO adapterOption
    | TOKEN_SNAPSHOT TOKEN_VIEW_INFO TOKEN_VIEW_TARGETID TOKEN_NUMBER adapterOption
    ;

adpShutDown
    : TOKEN_ADPSHUTDOWN adapterOption
    ;

adpRestart
    : TOKEN_ADPRESTART adapterOption
    ;

vdConstSpec
    : raidOption TOKEN_CHANNEL_TARGET_LIST
    ;

wpOption
    : %empty
    | TOKEN_WT
    | TOKEN_WB
    ;

rpOption
    : %empty
    | TOKEN_RA
    | TOKEN_RAA
    | TOKEN_RAN
    ;

cacheOption
    : %empty
    | TOKEN_CIO
    | TOKEN_DIO
    ;

badBbuOption
    : %empty
    | TOKEN_CACHE_BADBBU
    | TOKEN_CACHE_BADBBU_NO
    ;

vdAddPropOption
    : wpOption rpOption cacheOption badBbuOption
    | wpOption cacheOption rpOption badBbuOption
    | rpOption wpOption cacheOption badBbuOption
    | rpOption cacheOption wpOption badBbuOption
    | cacheOption rpOption wpOption badBbuOption
    | cacheOption wpOption rpOption badBbuOption
    | wpOption rpOption badBbuOption cacheOption
    | wpOption cacheOption badBbuOption rpOption
    | rpOption wpOption badBbuOption cacheOption
    | rpOption cacheOption badBbuOption wpOption
    | cacheOption rpOption badBbuOption wpOption
    | cacheOption wpOption badBbuOption rpOption
    | wpOption badBbuOption rpOption cacheOption
    | wpOption badBbuOption cacheOption rpOption
    | rpOption badBbuOption wpOption cacheOption
    | rpOption badBbuOption cacheOption wpOption
    | cacheOption badBbuOption rpOption wpOption
    | cacheOption badBbuOption wpOption rpOption
    | badBbuOption wpOption rpOption cacheOption
    | badBbuOption wpOption cacheOption rpOption
    | badBbuOption rpOption wpOption cacheOption
    | badBbuOption rpOption cacheOption wpOption
    | badBbuOption cacheOption rpOption wpOption
    | badBbuOption cacheOption wpOption rpOption
    ;

vdSize
    : TOKEN_SIZE TOKEN_NUMBER
    | TOKEN_SIZE TOKEN_DEC_NUMBER
    | TOKEN_SIZE TOKEN_DEC_NUMBER TOKEN_SZ_MB
    | TOKEN_SIZE TOKEN_DEC_NUMBER TOKEN_SZ_GB
    | TOKEN_SIZE TOKEN_DEC_NUMBER TOKEN_SZ_TB
    | TOKEN_SIZE TOKEN_NUMBER TOKEN_SZ_MB
    | TOKEN_SIZE TOKEN_NUMBER TOKEN_SZ_GB
    | TOKEN_SIZE TOKEN_NUMBER TOKEN_SZ_TB
    ;

vdSizeOption
    : %empty
    | vdSizeOption vdSize
    ;

stripeSizeOption
    : %empty
    | TOKEN_STRPSZ TOKEN_NUMBER
    ;

afterVdOption
    : %empty
    | TOKEN_AFTERLD TOKEN_NUMBER
    ;

vdAddHspOption
    : %empty
    | TOKEN_HOTSPARE TOKEN_CHANNEL_TARGET_LIST
    ;

vdPowerSavingOptions
    : %empty
    | TOKEN_NONE
    | TOKEN_MAX
    | TOKEN_AUTO
    | TOKEN_DEFAULT
    | TOKEN_DONOTCACHE
    ;

cfgEachDiskOption
    : vdAddPropOption stripeSizeOption cfgEncryptType vdPowerSavingOptions assignVdToCachePool
    | stripeSizeOption vdAddPropOption cfgEncryptType vdPowerSavingOptions assignVdToCachePool
    ;

cfgEachDisk
    : TOKEN_ADPCFGEACHDSKRAID0 cfgEachDiskOption adapterOption
    | TOKEN_ADPCFGEACHDSKRAID0 cfgEachDiskOption TOKEN_ENBLPI adapterOption
    ;

cfgOptions
    : vdAddPropOption vdSizeOption stripeSizeOption
    | vdAddPropOption stripeSizeOption vdSizeOption
    ;

assignVdToCachePool
    : %empty
    | TOKEN_CACHE
    ;

cfgAddOptions
    : vdConstSpec cfgOptions vdAddHspOption afterVdOption cfgEncryptType vdPowerSavingOptions assignVdToCachePool
    ;

cfgVdAdd
    : TOKEN_ADPCFGADD cfgAddOptions singleAdpOption
    | TOKEN_ADPCFGADD cfgAddOptions TOKEN_FORCE singleAdpOption
    | TOKEN_ADPCFGADD cfgAddOptions TOKEN_ENBLPI singleAdpOption
    | TOKEN_ADPCFGADD cfgAddOptions TOKEN_ENBLPI TOKEN_FORCE singleAdpOption
    ;

veltaMoreWritePol
    : %empty
    | TOKEN_WT
    | TOKEN_WB
    | TOKEN_FORCED_WB
    ;

veltaMoreOptions
    : veltaMoreWritePol
    | vdSetPropNameOption veltaMoreWritePol
    ;

assignVdOption
    : TOKEN_ASSIGN vdIdOption
    ;

cfgVeltaMoreAdd
    : TOKEN_CFGVELTAMOREADD raidOption pdIdList veltaMoreOptions singleAdpOption
    | TOKEN_CFGVELTAMOREADD raidOption pdIdList veltaMoreOptions assignVdOption singleAdpOption
    | TOKEN_CFGVELTAMOREADD pdIdList veltaMoreOptions singleAdpOption
    | TOKEN_CFGVELTAMOREADD pdIdList veltaMoreOptions assignVdOption singleAdpOption
    ;

cfgVeltaMoreDel
    : TOKEN_CFGVELTAMOREDEL vdIdOption adapterOption
    ;

veltaMoreOperations
    : TOKEN_VELTAMORE TOKEN_ASSIGN vdIdOption adapterOption
    | TOKEN_VELTAMORE TOKEN_REMOVE vdIdOption adapterOption
    ;

arraySpec
    : arrayNum TOKEN_CHANNEL_TARGET_LIST
    ;

arraySpecList
    : arraySpec arraySpec
    | arraySpecList arraySpec
    ;

cfgSpanAddOption
    : raidOption arraySpecList cfgOptions afterVdOption cfgEncryptType vdPowerSavingOptions
    ;

cfgSpanAdd
    : TOKEN_ADPCFGSPANADD cfgSpanAddOption singleAdpOption
    | TOKEN_ADPCFGSPANADD cfgSpanAddOption TOKEN_FORCE singleAdpOption
    | TOKEN_ADPCFGSPANADD cfgSpanAddOption TOKEN_ENBLPI singleAdpOption
    | TOKEN_ADPCFGSPANADD cfgSpanAddOption TOKEN_ENBLPI TOKEN_FORCE singleAdpOption
    | TOKEN_ADPCFGSPANADD cfgSpanAddOption assignVdToCachePool singleAdpOption
    | TOKEN_ADPCFGSPANADD cfgSpanAddOption TOKEN_FORCE assignVdToCachePool singleAdpOption
    ;

cfgDsply
    : TOKEN_ADPCFGDISP adapterOption
    ;

cfgVeltaMoreDsply
    : TOKEN_VELTAMOREDSPLY adapterOption
    ;

cfgSave
    : TOKEN_ADPCFGSAVE fileName singleAdpOption
    ;

cfgRestore
    : TOKEN_ADPCFGRESTORE fileName singleAdpOption
    ;

cfgForeignpassPhrase
    : %empty
    | TOKEN_SECURITYKEY TOKEN_ALPHANUM_CONSTANT
    | TOKEN_PASSPHRASE TOKEN_ALPHANUM_CONSTANT
    ;

cfgForeignOption
    : TOKEN_SCAN cfgForeignpassPhrase
    | TOKEN_DISPLAY cfgForeignpassPhrase
    | TOKEN_DISPLAY TOKEN_NUMBER cfgForeignpassPhrase
    | TOKEN_PREVIEW cfgForeignpassPhrase
    | TOKEN_PREVIEW TOKEN_NUMBER cfgForeignpassPhrase
    | TOKEN_IMPORT cfgForeignpassPhrase
    | TOKEN_IMPORT TOKEN_NUMBER cfgForeignpassPhrase
    | TOKEN_CLEAR cfgForeignpassPhrase
    | TOKEN_CLEAR TOKEN_NUMBER cfgForeignpassPhrase
    ;

cfgForeign
    : TOKEN_ADPFRNCFG cfgForeignOption adapterOption
    ;

cfgLdDel
    : TOKEN_LDDEL vdIdOption adapterOption
    | TOKEN_LDDEL vdIdOption TOKEN_FORCE adapterOption
    ;

cfgFreeSpaceInfo
    : TOKEN_ADPFREESPACEINFO adapterOption
    ;

pdInfo
    : TOKEN_PDINFO pdIdList adapterOption
    ;

pdOnline
    : TOKEN_PDONLINE pdIdList adapterOption
    ;

pdOffline
    : TOKEN_PDOFFLINE pdIdList adapterOption
    ;

pdMakeGood
    : TOKEN_PDMAKEGOOD pdIdList adapterOption
    | TOKEN_PDMAKEGOOD pdIdList TOKEN_FORCE adapterOption
    ;

pdMakeSystem
    : TOKEN_PDMAKESYSTEM pdIdList adapterOption
    ;

arrays
    : arrayNum
    | arrays TOKEN_NUMBER
    ;

enclAff
    : %empty
    | TOKEN_ENCL_AFFINITY
    ;

nonRevertible
    : %empty
    | TOKEN_NONREVERTIBLE
    ;

pdHspSetOption
    : TOKEN_SET enclAff nonRevertible
    | TOKEN_SET TOKEN_DEDICATED arrays enclAff nonRevertible
    | TOKEN_SET TOKEN_DEDICATED enclAff arrays nonRevertible
    ;

setRemove
    : pdHspSetOption
    | TOKEN_RMV
    ;

pdHspOption
    : setRemove pdIdList
    ;

pdHsp
    : TOKEN_PDHSP pdHspOption adapterOption
    ;

pdOperationOption
    : TOKEN_START
    | TOKEN_STOP
    | TOKEN_SHOWPROG
    | TOKEN_PROGDSPLY
    | TOKEN_SUSPEND
    | TOKEN_RESUME
    ;

pdClear
    : TOKEN_PDCLEAR pdOperationOption pdIdList adapterOption
    ;

pdRbld
    : TOKEN_PDRBLD pdOperationOption pdIdList adapterOption
    ;

pdLocateOption
    : %empty
    | TOKEN_START
    | TOKEN_STOP
    ;

pdLocate
    : TOKEN_PDLOCATE pdLocateOption pdIdList adapterOption
    ;

pdMarkMissing
    : TOKEN_PDMARKMISSING pdIdList adapterOption
    ;

pdGetMissing
    : TOKEN_PDGETMISSING adapterOption
    ;

pdReplaceMissing
    : TOKEN_PDREPLACEMISSING pdIdList arrayNum TOKEN_ROWNUM TOKEN_NUMBER singleAdpOption
    ;

pdPrpRmv
    : TOKEN_PDPRPRMV pdIdList adapterOption
    | TOKEN_PDPRPRMV TOKEN_UNDO pdIdList adapterOption
    ;

pdGetNum
    : TOKEN_PDNUMBER adapterOption
    ;

pdList
    : TOKEN_PDLIST adapterOption
    ;

enclNumber
    : TOKEN_ENCL TOKEN_NUMBER
    ;

showEnclList
    : TOKEN_ENCLSHOWENCLLIST adapterOption
    ;

showVPD
    : TOKEN_ENCLSHOWVPD TOKEN_PAGE TOKEN_NUMBER enclNumber adapterOption
    ;

showPdList
    : TOKEN_ENCLSHOWPDLIST enclNumber adapterOption
    ;

enclOption
    : TOKEN_START
    | TOKEN_STOP
    ;

esmOption
    : TOKEN_ESM TOKEN_ALPHANUM_CONSTANT
    ;

enclLocate
    : TOKEN_ENCLLOCATE enclOption enclNumber adapterOption
    ;

enclFwDownload
    : TOKEN_ENCLFWDOWNLOAD enclNumber esmOption fileName adapterOption
    ;

pdOption
    : %empty
    | TOKEN_OFFLINE
    ;

sataBridgeOption
    : TOKEN_OFFLINE TOKEN_SATA_BRIDGE
    | TOKEN_SATA_BRIDGE
    ;

enclOfflineOption
    : TOKEN_OFFLINE TOKEN_FORCEACTIVATE enclIdList
    | TOKEN_FORCEACTIVATE enclIdList
    | TOKEN_OFFLINE enclIdList
    | enclIdList
    ;

fwDownloadOption
    : pdOption pdIdList
    | sataBridgeOption pdIdList
    | enclOfflineOption
    ;

modeOption
    : %empty
    | TOKEN_MODE TOKEN_NUMBER
    ;

pdFwDownload
    : TOKEN_PDFWDOWNLOAD fwDownloadOption fileName modeOption adapterOption
    ;

enclSetFacDef
    : TOKEN_ENCL_SETFACDEFAULT enclNumber esmOption adapterOption
    ;

muxNumOption
    : TOKEN_MUXNUM numberList
    | TOKEN_MUX_ALL
    ;

muxSubOptSetOption
    : TOKEN_MUXINTERNAL
    | TOKEN_MUXEXTERNAL
    | TOKEN_MUXAUTO
    ;

muxgetmode
    : TOKEN_MUXGETMODE muxNumOption adapterOption
    ;

muxsetmode
    : TOKEN_MUXSETMODE muxSubOptSetOption muxNumOption adapterOption
    ;

phyerrorcounters
    : TOKEN_PHYERRORCOUNTERS adapterOption
    ;

directpdMappingSubOptOption
    : TOKEN_DISPLAY
    | TOKEN_ENABLE
    | TOKEN_DISABLE
    ;

directpdmapping
    : TOKEN_DIRECTPDMAPPING directpdMappingSubOptOption adapterOption
    ;

pdIdCpyBkList
    : TOKEN_PHYSDRV TOKEN_CHANNEL_TARGET_LIST
    ;

pdCpyBk
    : TOKEN_PDCPYBK pdOperationOption pdIdCpyBkList adapterOption
    ;

spanCountOption
    : %empty
    | TOKEN_SPAN_COUNT TOKEN_NUMBER
    ;

sataOnlyOption
    : %empty
    | TOKEN_SATAONLY
    ;

cfgAllParamOptions
    : vdAddPropOption stripeSizeOption
    | stripeSizeOption vdAddPropOption
    ;

cfgAddHspTypeOption
    : TOKEN_HSP_TYPE enclAff nonRevertible
    | TOKEN_HSP_TYPE nonRevertible enclAff
    | TOKEN_HSP_TYPE TOKEN_DEDICATED enclAff nonRevertible
    | TOKEN_HSP_TYPE TOKEN_DEDICATED nonRevertible enclAff
    ;

cfgHspCountOption
    : %empty
    | TOKEN_HSP_COUNT TOKEN_NUMBER
    | TOKEN_HSP_COUNT TOKEN_NUMBER cfgAddHspTypeOption
    ;

cfgAllAddOptions
    : raidOption sataOnlyOption spanCountOption cfgAllParamOptions cfgHspCountOption cfgEncryptType vdPowerSavingOptions assignVdToCachePool
    ;

cfgAllFreeDrvAdd
    : TOKEN_ADPCFGALLFREEDRV cfgAllAddOptions singleAdpOption
    | TOKEN_ADPCFGALLFREEDRV cfgAllAddOptions TOKEN_ENBLPI singleAdpOption
    ;

pdataidentifydata
    : TOKEN_PDATAIDDATA pdIdList fileName singleAdpOption
    ;

ldMakeSecure
    : TOKEN_LDMAKESECURE vdIdOption adapterOption
    ;

LdBBMClr
    : TOKEN_LDBBMCLR vdIdOption adapterOption
    ;

securityKeyOption
    : %empty
    | TOKEN_FORCE
    ;

pdInstantSecureErase
    : TOKEN_PDINSTANTSECUREERASE pdIdList securityKeyOption adapterOption
    ;

pdReprovision
    : TOKEN_PDREPROVISION pdIdList securityKeyOption adapterOption
    ;

oldsecuritykey
    : TOKEN_OLDSECURITYKEY TOKEN_ALPHANUM_CONSTANT
    ;

oldpassphrase
    : TOKEN_OLDPASSPHRASE TOKEN_ALPHANUM_CONSTANT
    ;

securityKey
    : TOKEN_SECURITYKEY TOKEN_ALPHANUM_CONSTANT
    ;

passPhrase
    : %empty
    | TOKEN_PASSPHRASE TOKEN_ALPHANUM_CONSTANT
    ;

passPhraseOption
    : TOKEN_PASSPHRASE TOKEN_ALPHANUM_CONSTANT
    ;

keyID
    : %empty
    | TOKEN_KEYID TOKEN_ALPHANUM_CONSTANT
    ;

destroyLockKey
    : TOKEN_DESTROYSECURITYKEY securityKeyOption singleAdpOption
    | TOKEN_DELETESECURITYKEY securityKeyOption singleAdpOption
    ;

changeSecurityKey
    : TOKEN_CHANGESECURITYKEY oldsecuritykey securityKey passPhrase keyID singleAdpOption
    | TOKEN_CHANGESECURITYKEY oldpassphrase passPhraseOption keyID singleAdpOption
    | TOKEN_CHANGESECURITYKEY TOKEN_USEEKMS singleAdpOption
    | TOKEN_CHANGESECURITYKEY securityKey passPhrase keyID singleAdpOption
    | TOKEN_CHANGESECURITYKEY passPhraseOption keyID singleAdpOption
    | TOKEN_CHANGESECURITYKEY TOKEN_USEEKMS oldsecuritykey singleAdpOption
    | TOKEN_CHANGESECURITYKEY TOKEN_USEEKMS oldpassphrase singleAdpOption
    ;

createSecurityKey
    : TOKEN_CREATESECURITYKEY securityKey passPhrase keyID singleAdpOption
    | TOKEN_CREATESECURITYKEY passPhraseOption keyID singleAdpOption
    | TOKEN_CREATESECURITYKEY TOKEN_USEEKMS singleAdpOption
    ;

setKeyID
    : TOKEN_SET_KEYID TOKEN_KEYID TOKEN_ALPHANUM_CONSTANT singleAdpOption
    ;

getKeyID
    : TOKEN_GET_KEYID singleAdpOption
    | TOKEN_GET_KEYID pdIdList singleAdpOption
    ;

verifySecurityKey
    : TOKEN_VERIFYSECURITYKEY securityKey singleAdpOption
    | TOKEN_VERIFYSECURITYKEY passPhraseOption singleAdpOption
    ;

getPreservedCacheList
    : TOKEN_PRESERVEDCACHELIST adapterOption
    ;

discardPreservedCacheList
    : TOKEN_DISCARDPRESERVEDCACHE vdIdOption adapterOption
    | TOKEN_DISCARDPRESERVEDCACHE vdIdOption TOKEN_FORCE adapterOption
    ;

adpalilog
    : TOKEN_ADPALILOG adapterOption
    ;

adpgetpciinfo
    : TOKEN_ADPGETPCIINFO adapterOption
    ;

getbbtentries
    : TOKEN_LDGETBBTENTRIES vdIdOption adapterOption
    ;

compareOption
    : TOKEN_COMPARE_FW TOKEN_ALPHANUM_CONSTANT
    | TOKEN_COMPARE_ID TOKEN_ALPHANUM_CONSTANT
    | TOKEN_COMPARE_BATT TOKEN_NUMBER
    | TOKEN_COMPARE_DIMM TOKEN_NUMBER
    ;

AdpInfoCompare
    : TOKEN_ADPINFOCOMPARE compareOption adapterOption
    ;

AdpNameRtn
    : TOKEN_ADPNAMERTN adapterOption
    ;

ShowSummary
    : TOKEN_SHOWSUMMARY fileName adapterOption
    | TOKEN_SHOWSUMMARY adapterOption
    ;

adpgetvpd
    : TOKEN_ADPGETVPD fileName singleAdpOption
    | TOKEN_ADPGETVPD singleAdpOption
    ;

adpsetvpd
    : TOKEN_ADPSETVPD fileName singleAdpOption
    ;

DpmStatOption
    : TOKEN_DPM_EXT
    | TOKEN_DPM_LCT
    | TOKEN_DPM_HIST
    | TOKEN_RA
    ;

DpmStatDisply
    : TOKEN_DISPLAY DpmStatOption pdIdList
    | TOKEN_DISPLAY DpmStatOption
    ;

DpmStatClear
    : TOKEN_CLEAR DpmStatOption
    ;

DpmStatDisplyClear
    : DpmStatDisply
    | DpmStatClear
    ;

DpmStat
    : TOKEN_DPMSTAT DpmStatDisplyClear adapterOption
    ;

AECStartOption
    : %empty
    | TOKEN_NUM_EVENTS TOKEN_NUMBER
    ;

AECCaptureOption
    : TOKEN_FULL
    | TOKEN_CONTINUOUS
    ;

AECGetOption
    : %empty
    | fileName
    ;

adpAEC
    : TOKEN_ADPAEC TOKEN_START AECStartOption adapterOption
    | TOKEN_ADPAEC TOKEN_STOP adapterOption
    | TOKEN_ADPAEC TOKEN_DISABLE adapterOption
    | TOKEN_ADPAEC TOKEN_CAPTURE_MODE AECCaptureOption adapterOption
    | TOKEN_ADPAEC TOKEN_GET AECGetOption adapterOption
    | TOKEN_ADPAEC TOKEN_SHOW adapterOption
    | TOKEN_ADPAEC TOKEN_FILTER TOKEN_NUMBER TOKEN_GROUP TOKEN_NUMBER adapterOption
    | TOKEN_ADPAEC TOKEN_CLEAR TOKEN_NUMBER TOKEN_GROUP TOKEN_NUMBER adapterOption
    ;

perfMonFormat
    : %empty
    | TOKEN_FORMAT TOKEN_CSV
    ;

perfMon
    : TOKEN_PERFMON TOKEN_START adapterOption
    | TOKEN_PERFMON TOKEN_START TOKEN_INTERVAL TOKEN_NUMBER adapterOption
    | TOKEN_PERFMON TOKEN_STOP adapterOption
    | TOKEN_PERFMON TOKEN_GET_RESULTS perfMonFormat fileName adapterOption
    ;

LDBreakMirror
    : TOKEN_LDBREAKMIRROR vdIdOption adapterOption
    ;

LDViewMirror
    : TOKEN_LDVIEWMIRROR vdIdOption adapterOption
    ;

LDJoinMirror
    : TOKEN_LDJOINMIRROR TOKEN_DATASRC TOKEN_NUMBER vdIdOption adapterOption
    | TOKEN_LDJOINMIRROR TOKEN_DATASRC TOKEN_NUMBER TOKEN_FORCE vdIdOption adapterOption
    ;

vdSetPwrPolicy
    : TOKEN_LDSETPOWERPOLICY powerSavingOptions vdIdOption adapterOption
    ;

ErasePatternOption
    : TOKEN_SIMPLE
    | TOKEN_SIMPLE TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT
    | TOKEN_NORMAL
    | TOKEN_NORMAL TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT
    | TOKEN_NORMAL TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT
    | TOKEN_THOROUGH
    | TOKEN_THOROUGH TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT
    | TOKEN_THOROUGH TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT TOKEN_ERASEPATTERN TOKEN_ALPHANUM_CONSTANT
    ;

EraseStartOption
    : TOKEN_START ErasePatternOption TOKEN_DELETEVD
    | TOKEN_START ErasePatternOption
    ;

SecureEraseOption
    : EraseStartOption
    | TOKEN_STOP
    | TOKEN_SHOWPROG
    | TOKEN_PROGDSPLY
    ;

SecureErase
    : TOKEN_SECUREERASE SecureEraseOption vdIdOption adapterOption
    | TOKEN_SECUREERASE SecureEraseOption pdIdList adapterOption
    ;

vmohOption
    : TOKEN_VMOH TOKEN_ADDVD TOKEN_ALPHANUM_CONSTANT
    | TOKEN_VMOH TOKEN_REMVD TOKEN_ALPHANUM_CONSTANT
    | TOKEN_VMOH TOKEN_VDLIST
    | TOKEN_VMOH TOKEN_VDLIST TOKEN_CONFIGURED
    | TOKEN_VMOH TOKEN_VDLIST TOKEN_UNCONFIGURED
    | TOKEN_VMOH TOKEN_ADDCDEV TOKEN_ALPHANUM_CONSTANT
    | TOKEN_VMOH TOKEN_ONLINEVD TOKEN_ALPHANUM_CONSTANT
    | TOKEN_VMOH TOKEN_ADDCDEV TOKEN_ALPHANUM_CONSTANT TOKEN_FORCE
    | TOKEN_VMOH TOKEN_REMCDEV TOKEN_ALPHANUM_CONSTANT
    | TOKEN_VMOH TOKEN_CDEVLIST
    | TOKEN_VMOH TOKEN_CDEVLIST TOKEN_CONFIGURED
    | TOKEN_VMOH TOKEN_CDEVLIST TOKEN_UNCONFIGURED
    | TOKEN_VMOH TOKEN_CONFIGINFO
    | TOKEN_VMOH TOKEN_VMOHPERFSTATS
    | TOKEN_VMOH TOKEN_VELTAMOREOHCLCONFIGURATION
    | TOKEN_VMOH TOKEN_SOLVANTORINFO TOKEN_INDEX TOKEN_NUMBER
    | TOKEN_VMOH TOKEN_SOLVANTORINFO TOKEN_ALL_INDICES
    ;

PciSetLinkSpeed
    : TOKEN_PCISETLINKSPEED TOKEN_NUMBER adapterOption
    ;

%%

// Whatever the generated parser says about the error, the user sees the word read last.
void clerror(const char*)
{
    CtMessage::print(0x10001, scanErrorText());
}

// The line does not begin with a command: report its first word and read the rest of the line,
// so that every word of it is scanned before the line is dropped.
static void rejectLineAtFirstWord()
{
    clerror("no command");
    while (cllex() != 0) {
    }
}

TokenList* tokenizeCommandLine(const char* line)
{
    TokenList* tokens = new TokenList(4);
    scanBegin(line, tokens);
    const int result = clparse();
    scanEnd();
    if (result != 0) {
        deleteTokenList(tokens);
        return 0;
    }
    // Blanks the screen line the terminal may still show.
    CtMessage::print(MSG_TEXT, "\r                                     \n");
    return tokens;
}
