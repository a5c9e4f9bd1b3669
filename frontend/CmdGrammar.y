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

%token TOKEN_APPVERSION 1
%token TOKEN_HELP 2
%token TOKEN_HELP_SHT 3
%token TOKEN_Q_MARK 4
%token TOKEN_ADPALLINFO 5
%token TOKEN_ADPCOUNT 6
%token TOKEN_ADPAUTORBLD 7
%token TOKEN_ADPFACDEFSET 8
%token TOKEN_ADPCACHEFLUSH 9
%token TOKEN_SHOWSUMMARY 10
%token TOKEN_SET_ADPPROPERTY 11
%token TOKEN_GET_ADPPROPERTY 12
%token TOKEN_ADPBIOS 13
%token TOKEN_ADPBOOTDRV 14
%token TOKEN_SETTIME 15
%token TOKEN_GETTIME 16
%token TOKEN_ADPSETSASA 17
%token TOKEN_ADPSETTINGS 18
%token TOKEN_ADPFACTORYSETTINGS 19
%token TOKEN_ADPEVENTLOG 20
%token TOKEN_ADPTERMLOG 21
%token TOKEN_ADPDIAG 22
%token TOKEN_ADPBATTEST 23
%token TOKEN_ADPPR 24
%token TOKEN_ADPNVRAM 25
%token TOKEN_LDNUMBER 26
%token TOKEN_LDINFO 27
%token TOKEN_LDCC 28
%token TOKEN_LDINIT 29
%token TOKEN_LDBI 30
%token TOKEN_LDPDINFO 31
%token TOKEN_LDRECON 32
%token TOKEN_GET_LDPROPERTY 33
%token TOKEN_SET_LDPROPERTY 34
%token TOKEN_PDNUMBER 35
%token TOKEN_PDLIST 36
%token TOKEN_PDINFO 37
%token TOKEN_PDOFFLINE 38
%token TOKEN_PDONLINE 39
%token TOKEN_PDRBLD 40
%token TOKEN_PDCLEAR 41
%token TOKEN_PDMARKMISSING 42
%token TOKEN_PDGETMISSING 43
%token TOKEN_PDREPLACEMISSING 44
%token TOKEN_PDLOCATE 45
%token TOKEN_PDPRPRMV 46
%token TOKEN_PDHSP 47
%token TOKEN_ADPCFGEACHDSKRAID0 48
%token TOKEN_ADPCFGADD 49
%token TOKEN_ADPCFGSPANADD 50
%token TOKEN_ADPCFGDISP 51
%token TOKEN_ADPCFGSAVE 52
%token TOKEN_ADPCFGRESTORE 53
%token TOKEN_FILECFGDSPLY 54
%token TOKEN_ADPCFGCLR 55
%token TOKEN_ADPFREESPACEINFO 56
%token TOKEN_LDDEL 57
%token TOKEN_ADPRAIDINFO 58
%token TOKEN_ADPFRNCFG 59
%token TOKEN_ADPFWFLASH 60
%token TOKEN_ADPM0FLASH 61
%token TOKEN_PHYINFO 62
%token TOKEN_ENCINFO 63
%token TOKEN_ADPBBUCMD 64
%token TOKEN_ADPSETVERIFY 65
%token TOKEN_PDMAKEGOOD 66
%token TOKEN_ADPSHUTDOWN 67
%token TOKEN_ENCLSHOWENCLLIST 68
%token TOKEN_ENCLSHOWVPD 69
%token TOKEN_ENCLSHOWPDLIST 70
%token TOKEN_ENCLLOCATE 71
%token TOKEN_ENCLFWDOWNLOAD 72
%token TOKEN_PDFWDOWNLOAD 73
%token TOKEN_ENCL_SETFACDEFAULT 74
%token TOKEN_MUXGETMODE 75
%token TOKEN_MUXSETMODE 76
%token TOKEN_PHYERRORCOUNTERS 77
%token TOKEN_MFGSETTINGS 78
%token TOKEN_DIRECTPDMAPPING 79
%token TOKEN_CC_SCHEDULING 80
%token TOKEN_PDCPYBK 81
%token TOKEN_ADPCFGALLFREEDRV 82
%token TOKEN_ADPSETVERIFY_RAW 83
%token TOKEN_PDATAIDDATA 84
%token TOKEN_ADPLIST 85
%token TOKEN_PDREPROVISION 86
%token TOKEN_DESTROYSECURITYKEY 87
%token TOKEN_CHANGESECURITYKEY 88
%token TOKEN_CREATESECURITYKEY 89
%token TOKEN_GET_KEYID 90
%token TOKEN_SET_KEYID 91
%token TOKEN_LDMAKESECURE 92
%token TOKEN_VERIFYSECURITYKEY 93
%token TOKEN_PRESERVEDCACHELIST 94
%token TOKEN_DISCARDPRESERVEDCACHE 95
%token TOKEN_ADPUPDATEPERSISTENTCFGPAGE 96
%token TOKEN_ADPCFGPAGE 97
%token TOKEN_ADPFWDUMP 98
%token TOKEN_LDBBMCLR 99
%token TOKEN_ADPSETSUBOEMID 100
%token TOKEN_ADPGETSUBOEMID 101
%token TOKEN_ADPINFOCOMPARE 102
%token TOKEN_ADPNAMERTN 103
%token TOKEN_PDMAKESYSTEM 104
%token TOKEN_ADPALILOG 105
%token TOKEN_GETLDEXPANSIONINFO 106
%token TOKEN_LDEXPANSION 107
%token TOKEN_DELETESECURITYKEY 108
%token TOKEN_SNAPSHOT 109
%token TOKEN_PDINSTANTSECUREERASE 110
%token TOKEN_CFGVELTAMOREADD 111
%token TOKEN_CFGVELTAMOREDEL 112
%token TOKEN_ENCSTATUS 113
%token TOKEN_PERFMON 115
%token TOKEN_LDBREAKMIRROR 116
%token TOKEN_LDVIEWMIRROR 117
%token TOKEN_LDJOINMIRROR 118
%token TOKEN_LDSETPOWERPOLICY 119
%token TOKEN_ADPGETPCIINFO 120
%token TOKEN_PHYSETLINKSPEED 121
%token TOKEN_DPMSTAT 122
%token TOKEN_ADPAEC 123
%token TOKEN_SECUREERASE 124
%token TOKEN_FULLSTRSEEKTEST 125
%token TOKEN_CLIVERSION 126
%token TOKEN_LDGETBBTENTRIES 127
%token TOKEN_BBUMFGSET 128
%token TOKEN_ADPHWDEVICE 129
%token TOKEN_VELTAMORE 130
%token TOKEN_VELTAMOREDSPLY 131
%token TOKEN_ADPGETVPD 132
%token TOKEN_ADPSETVPD 133
%token TOKEN_GETGGEEPDATA 134
%token TOKEN_OFFSET 135
%token TOKEN_NUMBYTES 136
%token TOKEN_VMOH 137
%token TOKEN_PCISETLINKSPEED 138
%token TOKEN_ADPDOWNGRADE 139
%token TOKEN_ADPRESTART 140
%token TOKEN_STOPONERROR 258
%token TOKEN_BYPASSERROR 259
%token TOKEN_ENBL_JBOD 260
%token TOKEN_DSBL_CACHEBYPASS 261
%token TOKEN_COMPARE_FW 262
%token TOKEN_COMPARE_ID 263
%token TOKEN_COMPARE_BATT 264
%token TOKEN_COMPARE_DIMM 265
%token TOKEN_CONSISTENCY 266
%token TOKEN_CONSISTENT 267
%token TOKEN_INCONSISTENT 268
%token TOKEN_SECURE 269
%token TOKEN_OLDPASSPHRASE 270
%token TOKEN_DONTEXPANDARRAY 271
%token TOKEN_REBUILDRATE 272
%token TOKEN_PATROLREADRATE 273
%token TOKEN_BGIRATE 274
%token TOKEN_CCRATE 275
%token TOKEN_RECONRATE 276
%token TOKEN_SPINUPDRVCNT 277
%token TOKEN_SPINUPDELAY 278
%token TOKEN_COERCIONMODE 279
%token TOKEN_DISKWRITECACHEENABLE 280
%token TOKEN_PREDFAILPOLLINT 281
%token TOKEN_CLUSTERENABLE 282
%token TOKEN_CACHEFLUSH 283
%token TOKEN_BATWARNDISABLE 285
%token TOKEN_ECCBUCKETSIZE 286
%token TOKEN_ECCBUCKETLEAKRATE 287
%token TOKEN_ECCBUCKETCOUNT 288
%token TOKEN_ABORTCCONERROR 289
%token TOKEN_AUTODTBACKPLANEDISABLE 290
%token TOKEN_NCQDSPLY 291
%token TOKEN_NCQENBL 292
%token TOKEN_NCQDSBL 293
%token TOKEN_DISABLEONLINECTRLRESET 294
%token TOKEN_ALLOWBOOTWITHPINNEDCACHE 295
%token TOKEN_ADPALARMENBL 296
%token TOKEN_ADPALARMDSBL 297
%token TOKEN_ADPALARMSILENCE 298
%token TOKEN_ADPALARMDSPLY 299
%token TOKEN_AUTOENHANCEDIMPORTENBL 300
%token TOKEN_AUTOENHANCEDIMPORTDSBL 301
%token TOKEN_AUTOENHANCEDIMPORTDSPLY 302
%token TOKEN_RSTRHOTSPAREONINSERT 303
%token TOKEN_ADPSTGREAD 304
%token TOKEN_ADPSTGWRITE 305
%token TOKEN_SSD_SMART_CPYBKENABLE 306
%token TOKEN_ENBLSPINDNUNCFGDRV 307
%token TOKEN_MAINT_PD_FAIL_HIST_ENBL 308
%token TOKEN_PRCORRECTUNCFGDAREAS 309
%token TOKEN_DSBLSPINDNHOTSPARE 310
%token TOKEN_SPINDOWNTIME 311
%token TOKEN_SETMFGDATA 312
%token TOKEN_SETPCIDATA 313
%token TOKEN_SETMFCDATA 314
%token TOKEN_SETSASADDR 315
%token TOKEN_DEDICATED 316
%token TOKEN_ENCL_AFFINITY 317
%token TOKEN_NONREVERTIBLE 318
%token TOKEN_ARRAY 319
%token TOKEN_CLEAR 320
%token TOKEN_GETSINCEREBOOT 321
%token TOKEN_GETSINCESHUTDOWN 322
%token TOKEN_GETEVENTLOGINFO 323
%token TOKEN_GETEVENTS 324
%token TOKEN_INCLUDEDELETED 325
%token TOKEN_GETLATEST 326
%token TOKEN_GETCCINCON 327
%token TOKEN_BBUON 328
%token TOKEN_BBUOFF 329
%token TOKEN_BBUOFF_TEMP 330
%token TOKEN_BBUGET 331
%token TOKEN_EVENT_WARNING 332
%token TOKEN_EVENT_CRITICAL 333
%token TOKEN_EVENT_FATAL 334
%token TOKEN_EXPOSE_ENCL_DEV_ENBL 335
%token TOKEN_PRENABLEAUTO 336
%token TOKEN_PRENABLEMANUAL 337
%token TOKEN_NOVERCHK 338
%token TOKEN_NOSIGCHK 339
%token TOKEN_CACHE 340
%token TOKEN_PRINFO 341
%token TOKEN_PRSETDELAY 342
%token TOKEN_MAXCONCURRENT_PD 343
%token TOKEN_IMMEDIATE 344
%token TOKEN_WBSUPPORT 345
%token TOKEN_STARTOFFSET 346
%token TOKEN_ENDOFFSET 347
%token TOKEN_SCAN 348
%token TOKEN_PREVIEW 349
%token TOKEN_IMPORT 350
%token TOKEN_PHYSDRV 351
%token TOKEN_ROWNUM 352
%token TOKEN_START 353
%token TOKEN_STOP 354
%token TOKEN_ENABLE 355
%token TOKEN_DISABLE 356
%token TOKEN_SHOWPROG 357
%token TOKEN_PROGDSPLY 358
%token TOKEN_DISPLAY 359
%token TOKEN_SET 360
%token TOKEN_GET 361
%token TOKEN_ADD 362
%token TOKEN_RMV 363
%token TOKEN_FILE 364
%token TOKEN_TIME 365
%token TOKEN_GETSETTING 366
%token TOKEN_PHY 367
%token TOKEN_UNDO 368
%token TOKEN_PERCENT 369
%token TOKEN_SNAPSHOT_TARGETID 370
%token TOKEN_TAKE_SNAPSHOT 371
%token TOKEN_DELETE_SNAPSHOT 372
%token TOKEN_SNAPSHOT_NAME 373
%token TOKEN_SNAPSHOT_TIME 374
%token TOKEN_VIEW_NAME 375
%token TOKEN_CREATE_VIEW 376
%token TOKEN_DELETE_VIEW 377
%token TOKEN_CLEAN_SNAPSHOT 379
%token TOKEN_ROLLBACK 380
%token TOKEN_AUTO_SNAPSHOT 381
%token TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT 382
%token TOKEN_SNAPSHOT_SETPROP 383
%token TOKEN_ALL 384
%token TOKEN_VIEW_TIME 385
%token TOKEN_YES 386
%token TOKEN_VIEW_TARGETID 387
%token TOKEN_DEFAULT_VIEW_SPACE 388
%token TOKEN_AUTO_SNAPSHOT_SPACE 389
%token TOKEN_DEFAULT_SNAPSHOT_SPACE 390
%token TOKEN_VIEW_INFO 391
%token TOKEN_ENBLAUTOSELECTBOOTLD 392
%token TOKEN_DSBLAUTOSELECTBOOTLD 393
%token TOKEN_GETBBUSTATUS 400
%token TOKEN_GETBBUCAPACITYINFO 401
%token TOKEN_GETBBUDESIGNINFO 402
%token TOKEN_BBULEARN 403
%token TOKEN_GETBBUPROPERTIES 404
%token TOKEN_SETBBUPROPERTIES 405
%token TOKEN_BBUMFGSLEEP 406
%token TOKEN_BBUMFGSEAL 407
%token TOKEN_MUXINTERNAL 410
%token TOKEN_MUXEXTERNAL 411
%token TOKEN_MUXAUTO 412
%token TOKEN_ENCL 413
%token TOKEN_PAGE 414
%token TOKEN_ESM 415
%token TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE 512
%token TOKEN_LOGICAL_DRIVE 513
%token TOKEN_ALL_LOGICAL_DRIVE 514
%token TOKEN_MUXNUM 515
%token TOKEN_MUX_ALL 516
%token TOKEN_MODESEQ 517
%token TOKEN_MODECONC 518
%token TOKEN_START_TIME 519
%token TOKEN_EXCLUDE_LD 520
%token TOKEN_SATA_BRIDGE 521
%token TOKEN_PAGETYPE 522
%token TOKEN_ALPHANUM_CONSTANT 523
%token TOKEN_PAGEBRK 524
%token TOKEN_SILENT 525
%token TOKEN_SET_LOG_LEVEL 526
%token TOKEN_SET_LOG_FILE_NAME 527
%token TOKEN_APP_LOG_FILE_NAME 528
%token TOKEN_NOLOG 529
%token TOKEN_NEWLOGFILE 530
%token TOKEN_APPENDLOGFILE 531
%token TOKEN_ADAPTER 532
%token TOKEN_ALL_ADAPTER 533
%token TOKEN_NUMBER 534
%token TOKEN_CHANNEL_TARGET_LIST 535
%token TOKEN_DEC_NUMBER 536
%token TOKEN_SZ_MB 537
%token TOKEN_SZ_GB 538
%token TOKEN_SZ_TB 539
%token TOKEN_SATAONLY 540
%token TOKEN_SPAN_COUNT 541
%token TOKEN_HSP_COUNT 542
%token TOKEN_HSP_TYPE 543
%token TOKEN_PERCENTAGE 544
%token TOKEN_CACHE_BADBBU_NO 545
%token TOKEN_ACCESS 546
%token TOKEN_DSKCACHE 547
%token TOKEN_NAME 548
%token TOKEN_WB 549
%token TOKEN_WT 550
%token TOKEN_CIO 551
%token TOKEN_DIO 552
%token TOKEN_RA 553
%token TOKEN_RAA 554
%token TOKEN_RAN 555
%token TOKEN_CACHE_BADBBU 556
%token TOKEN_USEEKMS 557
%token TOKEN_SECUREALLPDS 558
%token TOKEN_SECURITYKEYPERPD 559
%token TOKEN_AFTERLD 560
%token TOKEN_ACCESS_RW 561
%token TOKEN_ACCESS_RO 562
%token TOKEN_ACCESS_BLK 563
%token TOKEN_DSKCACHE_EN 564
%token TOKEN_DSKCACHE_DIS 565
%token TOKEN_FULL 568
%token TOKEN_FORCE 569
%token TOKEN_CPYBKENABLE 570
%token TOKEN_SMART_CPYBKENABLE 571
%token TOKEN_LOADBALANCE 572
%token TOKEN_USEFDEONLYENCRYPT 573
%token TOKEN_FDE 574
%token TOKEN_CTRLBASED 575
%token TOKEN_KEYID 576
%token TOKEN_OLDSECURITYKEY 577
%token TOKEN_PASSPHRASE 578
%token TOKEN_SECURITYKEY 579
%token TOKEN_INIT 580
%token TOKEN_NOINIT 581
%token TOKEN_HOTSPARE 582
%token TOKEN_RAID 583
%token TOKEN_SIZE 584
%token TOKEN_STRPSZ 585
%token TOKEN_OFFLINE 586
%token TOKEN_ENCDEVID 587
%token TOKEN_MODE 588
%token TOKEN_ENCDEVID_LIST 589
%token TOKEN_GET_RESULTS 590
%token TOKEN_INTERVAL 591
%token TOKEN_FORMAT 592
%token TOKEN_CSV 593
%token TOKEN_DATASRC 594
%token TOKEN_MAX 595
%token TOKEN_AUTO 596
%token TOKEN_DONOTCACHE 597
%token TOKEN_DEFAULT 598
%token TOKEN_DEFAULTLDPSPOLICY 599
%token TOKEN_DISABLELDPS 600
%token TOKEN_PSPOLICY 601
%token TOKEN_SPINUPENCDRVCNT 602
%token TOKEN_SPINUPENCDELAY 603
%token TOKEN_DISABLELDPSINTERVAL 604
%token TOKEN_DISABLELDPSTIME 605
%token TOKEN_NONE 606
%token TOKEN_DPM_LCT 607
%token TOKEN_DPM_HIST 608
%token TOKEN_CAPTURE_MODE 609
%token TOKEN_SHOW 610
%token TOKEN_FILTER 611
%token TOKEN_GROUP 612
%token TOKEN_NUM_EVENTS 613
%token TOKEN_CONTINUOUS 614
%token TOKEN_DPM_EXT 615
%token TOKEN_DPMENABLE 616
%token TOKEN_NORMAL 617
%token TOKEN_THOROUGH 618
%token TOKEN_SIMPLE 619
%token TOKEN_ERASEPATTERN 620
%token TOKEN_DELETEVD 621
%token TOKEN_CTRL 622
%token TOKEN_CLI 623
%token TOKEN_DRIVER 624
%token TOKEN_UEFI 625
%token TOKEN_PD 626
%token TOKEN_SUSPEND 627
%token TOKEN_RESUME 628
%token TOKEN_ENBL_E_GHSP 629
%token TOKEN_ENBL_E_UG 630
%token TOKEN_ENBL_E_SMARTER 631
%token TOKEN_PREVENTPIIMPORT 632
%token TOKEN_ENBLPI 633
%token TOKEN_DSBLPI 634
%token TOKEN_FORCEACTIVATE 635
%token TOKEN_PERFMODE 636
%token TOKEN_MAXFLUSHLINES 637
%token TOKEN_NUMIOSTOORDER 638
%token TOKEN_PERFMODEVALUES 639
%token TOKEN_DEVICETYPE 640
%token TOKEN_BUS 641
%token TOKEN_SLAVEADDR 642
%token TOKEN_FORCED_WB 643
%token TOKEN_ASSIGN 644
%token TOKEN_REMOVE 645
%token TOKEN_REMOVE_BLKACCESS 646
%token TOKEN_MAXPDLATENCYMS 647
%token TOKEN_SUPPORTSSDPATROLREAD 648
%token TOKEN_PR_SSD_ENABLE 649
%token TOKEN_PR_SSD_DISABLE 650
%token TOKEN_UNSET 651
%token TOKEN_FORCESGPIO 652
%token TOKEN_FWTYPE 653
%token TOKEN_GETBBUMODES 654
%token TOKEN_SCHEDULELEARN 655
%token TOKEN_ADDVD 656
%token TOKEN_REMVD 657
%token TOKEN_VDLIST 658
%token TOKEN_ADDCDEV 659
%token TOKEN_REMCDEV 660
%token TOKEN_CDEVLIST 661
%token TOKEN_CONFIGURED 662
%token TOKEN_UNCONFIGURED 663
%token TOKEN_CONFIGINFO 664
%token TOKEN_VMOHPERFSTATS 665
%token TOKEN_VELTAMOREOHCLCONFIGURATION 666
%token TOKEN_ONLINEVD 667
%token TOKEN_SOLVANTORINFO 669
%token TOKEN_INDEX 671
%token TOKEN_ALL_INDICES 672
%token TOKEN_STARTTIME 673
%token TOKEN_HEADLESSCONTINUEONERROR 674
%token TOKEN_HEADLESSAFEMODE 675
%token TOKEN_NORESETNOW 676
%token TOKEN_UNKNOWN 65535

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

static_assert(GT_TOKEN_APPVERSION == TOKEN_APPVERSION, "grammar and token header disagree on TOKEN_APPVERSION");
static_assert(GT_TOKEN_HELP == TOKEN_HELP, "grammar and token header disagree on TOKEN_HELP");
static_assert(GT_TOKEN_HELP_SHT == TOKEN_HELP_SHT, "grammar and token header disagree on TOKEN_HELP_SHT");
static_assert(GT_TOKEN_Q_MARK == TOKEN_Q_MARK, "grammar and token header disagree on TOKEN_Q_MARK");
static_assert(GT_TOKEN_ADPALLINFO == TOKEN_ADPALLINFO, "grammar and token header disagree on TOKEN_ADPALLINFO");
static_assert(GT_TOKEN_ADPCOUNT == TOKEN_ADPCOUNT, "grammar and token header disagree on TOKEN_ADPCOUNT");
static_assert(GT_TOKEN_ADPAUTORBLD == TOKEN_ADPAUTORBLD, "grammar and token header disagree on TOKEN_ADPAUTORBLD");
static_assert(GT_TOKEN_ADPFACDEFSET == TOKEN_ADPFACDEFSET, "grammar and token header disagree on TOKEN_ADPFACDEFSET");
static_assert(GT_TOKEN_ADPCACHEFLUSH == TOKEN_ADPCACHEFLUSH, "grammar and token header disagree on TOKEN_ADPCACHEFLUSH");
static_assert(GT_TOKEN_SHOWSUMMARY == TOKEN_SHOWSUMMARY, "grammar and token header disagree on TOKEN_SHOWSUMMARY");
static_assert(GT_TOKEN_SET_ADPPROPERTY == TOKEN_SET_ADPPROPERTY, "grammar and token header disagree on TOKEN_SET_ADPPROPERTY");
static_assert(GT_TOKEN_GET_ADPPROPERTY == TOKEN_GET_ADPPROPERTY, "grammar and token header disagree on TOKEN_GET_ADPPROPERTY");
static_assert(GT_TOKEN_ADPBIOS == TOKEN_ADPBIOS, "grammar and token header disagree on TOKEN_ADPBIOS");
static_assert(GT_TOKEN_ADPBOOTDRV == TOKEN_ADPBOOTDRV, "grammar and token header disagree on TOKEN_ADPBOOTDRV");
static_assert(GT_TOKEN_SETTIME == TOKEN_SETTIME, "grammar and token header disagree on TOKEN_SETTIME");
static_assert(GT_TOKEN_GETTIME == TOKEN_GETTIME, "grammar and token header disagree on TOKEN_GETTIME");
static_assert(GT_TOKEN_ADPSETSASA == TOKEN_ADPSETSASA, "grammar and token header disagree on TOKEN_ADPSETSASA");
static_assert(GT_TOKEN_ADPSETTINGS == TOKEN_ADPSETTINGS, "grammar and token header disagree on TOKEN_ADPSETTINGS");
static_assert(GT_TOKEN_ADPFACTORYSETTINGS == TOKEN_ADPFACTORYSETTINGS, "grammar and token header disagree on TOKEN_ADPFACTORYSETTINGS");
static_assert(GT_TOKEN_ADPEVENTLOG == TOKEN_ADPEVENTLOG, "grammar and token header disagree on TOKEN_ADPEVENTLOG");
static_assert(GT_TOKEN_ADPTERMLOG == TOKEN_ADPTERMLOG, "grammar and token header disagree on TOKEN_ADPTERMLOG");
static_assert(GT_TOKEN_ADPDIAG == TOKEN_ADPDIAG, "grammar and token header disagree on TOKEN_ADPDIAG");
static_assert(GT_TOKEN_ADPBATTEST == TOKEN_ADPBATTEST, "grammar and token header disagree on TOKEN_ADPBATTEST");
static_assert(GT_TOKEN_ADPPR == TOKEN_ADPPR, "grammar and token header disagree on TOKEN_ADPPR");
static_assert(GT_TOKEN_ADPNVRAM == TOKEN_ADPNVRAM, "grammar and token header disagree on TOKEN_ADPNVRAM");
static_assert(GT_TOKEN_LDNUMBER == TOKEN_LDNUMBER, "grammar and token header disagree on TOKEN_LDNUMBER");
static_assert(GT_TOKEN_LDINFO == TOKEN_LDINFO, "grammar and token header disagree on TOKEN_LDINFO");
static_assert(GT_TOKEN_LDCC == TOKEN_LDCC, "grammar and token header disagree on TOKEN_LDCC");
static_assert(GT_TOKEN_LDINIT == TOKEN_LDINIT, "grammar and token header disagree on TOKEN_LDINIT");
static_assert(GT_TOKEN_LDBI == TOKEN_LDBI, "grammar and token header disagree on TOKEN_LDBI");
static_assert(GT_TOKEN_LDPDINFO == TOKEN_LDPDINFO, "grammar and token header disagree on TOKEN_LDPDINFO");
static_assert(GT_TOKEN_LDRECON == TOKEN_LDRECON, "grammar and token header disagree on TOKEN_LDRECON");
static_assert(GT_TOKEN_GET_LDPROPERTY == TOKEN_GET_LDPROPERTY, "grammar and token header disagree on TOKEN_GET_LDPROPERTY");
static_assert(GT_TOKEN_SET_LDPROPERTY == TOKEN_SET_LDPROPERTY, "grammar and token header disagree on TOKEN_SET_LDPROPERTY");
static_assert(GT_TOKEN_PDNUMBER == TOKEN_PDNUMBER, "grammar and token header disagree on TOKEN_PDNUMBER");
static_assert(GT_TOKEN_PDLIST == TOKEN_PDLIST, "grammar and token header disagree on TOKEN_PDLIST");
static_assert(GT_TOKEN_PDINFO == TOKEN_PDINFO, "grammar and token header disagree on TOKEN_PDINFO");
static_assert(GT_TOKEN_PDOFFLINE == TOKEN_PDOFFLINE, "grammar and token header disagree on TOKEN_PDOFFLINE");
static_assert(GT_TOKEN_PDONLINE == TOKEN_PDONLINE, "grammar and token header disagree on TOKEN_PDONLINE");
static_assert(GT_TOKEN_PDRBLD == TOKEN_PDRBLD, "grammar and token header disagree on TOKEN_PDRBLD");
static_assert(GT_TOKEN_PDCLEAR == TOKEN_PDCLEAR, "grammar and token header disagree on TOKEN_PDCLEAR");
static_assert(GT_TOKEN_PDMARKMISSING == TOKEN_PDMARKMISSING, "grammar and token header disagree on TOKEN_PDMARKMISSING");
static_assert(GT_TOKEN_PDGETMISSING == TOKEN_PDGETMISSING, "grammar and token header disagree on TOKEN_PDGETMISSING");
static_assert(GT_TOKEN_PDREPLACEMISSING == TOKEN_PDREPLACEMISSING, "grammar and token header disagree on TOKEN_PDREPLACEMISSING");
static_assert(GT_TOKEN_PDLOCATE == TOKEN_PDLOCATE, "grammar and token header disagree on TOKEN_PDLOCATE");
static_assert(GT_TOKEN_PDPRPRMV == TOKEN_PDPRPRMV, "grammar and token header disagree on TOKEN_PDPRPRMV");
static_assert(GT_TOKEN_PDHSP == TOKEN_PDHSP, "grammar and token header disagree on TOKEN_PDHSP");
static_assert(GT_TOKEN_ADPCFGEACHDSKRAID0 == TOKEN_ADPCFGEACHDSKRAID0, "grammar and token header disagree on TOKEN_ADPCFGEACHDSKRAID0");
static_assert(GT_TOKEN_ADPCFGADD == TOKEN_ADPCFGADD, "grammar and token header disagree on TOKEN_ADPCFGADD");
static_assert(GT_TOKEN_ADPCFGSPANADD == TOKEN_ADPCFGSPANADD, "grammar and token header disagree on TOKEN_ADPCFGSPANADD");
static_assert(GT_TOKEN_ADPCFGDISP == TOKEN_ADPCFGDISP, "grammar and token header disagree on TOKEN_ADPCFGDISP");
static_assert(GT_TOKEN_ADPCFGSAVE == TOKEN_ADPCFGSAVE, "grammar and token header disagree on TOKEN_ADPCFGSAVE");
static_assert(GT_TOKEN_ADPCFGRESTORE == TOKEN_ADPCFGRESTORE, "grammar and token header disagree on TOKEN_ADPCFGRESTORE");
static_assert(GT_TOKEN_FILECFGDSPLY == TOKEN_FILECFGDSPLY, "grammar and token header disagree on TOKEN_FILECFGDSPLY");
static_assert(GT_TOKEN_ADPCFGCLR == TOKEN_ADPCFGCLR, "grammar and token header disagree on TOKEN_ADPCFGCLR");
static_assert(GT_TOKEN_ADPFREESPACEINFO == TOKEN_ADPFREESPACEINFO, "grammar and token header disagree on TOKEN_ADPFREESPACEINFO");
static_assert(GT_TOKEN_LDDEL == TOKEN_LDDEL, "grammar and token header disagree on TOKEN_LDDEL");
static_assert(GT_TOKEN_ADPRAIDINFO == TOKEN_ADPRAIDINFO, "grammar and token header disagree on TOKEN_ADPRAIDINFO");
static_assert(GT_TOKEN_ADPFRNCFG == TOKEN_ADPFRNCFG, "grammar and token header disagree on TOKEN_ADPFRNCFG");
static_assert(GT_TOKEN_ADPFWFLASH == TOKEN_ADPFWFLASH, "grammar and token header disagree on TOKEN_ADPFWFLASH");
static_assert(GT_TOKEN_ADPM0FLASH == TOKEN_ADPM0FLASH, "grammar and token header disagree on TOKEN_ADPM0FLASH");
static_assert(GT_TOKEN_PHYINFO == TOKEN_PHYINFO, "grammar and token header disagree on TOKEN_PHYINFO");
static_assert(GT_TOKEN_ENCINFO == TOKEN_ENCINFO, "grammar and token header disagree on TOKEN_ENCINFO");
static_assert(GT_TOKEN_ADPBBUCMD == TOKEN_ADPBBUCMD, "grammar and token header disagree on TOKEN_ADPBBUCMD");
static_assert(GT_TOKEN_ADPSETVERIFY == TOKEN_ADPSETVERIFY, "grammar and token header disagree on TOKEN_ADPSETVERIFY");
static_assert(GT_TOKEN_PDMAKEGOOD == TOKEN_PDMAKEGOOD, "grammar and token header disagree on TOKEN_PDMAKEGOOD");
static_assert(GT_TOKEN_ADPSHUTDOWN == TOKEN_ADPSHUTDOWN, "grammar and token header disagree on TOKEN_ADPSHUTDOWN");
static_assert(GT_TOKEN_ENCLSHOWENCLLIST == TOKEN_ENCLSHOWENCLLIST, "grammar and token header disagree on TOKEN_ENCLSHOWENCLLIST");
static_assert(GT_TOKEN_ENCLSHOWVPD == TOKEN_ENCLSHOWVPD, "grammar and token header disagree on TOKEN_ENCLSHOWVPD");
static_assert(GT_TOKEN_ENCLSHOWPDLIST == TOKEN_ENCLSHOWPDLIST, "grammar and token header disagree on TOKEN_ENCLSHOWPDLIST");
static_assert(GT_TOKEN_ENCLLOCATE == TOKEN_ENCLLOCATE, "grammar and token header disagree on TOKEN_ENCLLOCATE");
static_assert(GT_TOKEN_ENCLFWDOWNLOAD == TOKEN_ENCLFWDOWNLOAD, "grammar and token header disagree on TOKEN_ENCLFWDOWNLOAD");
static_assert(GT_TOKEN_PDFWDOWNLOAD == TOKEN_PDFWDOWNLOAD, "grammar and token header disagree on TOKEN_PDFWDOWNLOAD");
static_assert(GT_TOKEN_ENCL_SETFACDEFAULT == TOKEN_ENCL_SETFACDEFAULT, "grammar and token header disagree on TOKEN_ENCL_SETFACDEFAULT");
static_assert(GT_TOKEN_MUXGETMODE == TOKEN_MUXGETMODE, "grammar and token header disagree on TOKEN_MUXGETMODE");
static_assert(GT_TOKEN_MUXSETMODE == TOKEN_MUXSETMODE, "grammar and token header disagree on TOKEN_MUXSETMODE");
static_assert(GT_TOKEN_PHYERRORCOUNTERS == TOKEN_PHYERRORCOUNTERS, "grammar and token header disagree on TOKEN_PHYERRORCOUNTERS");
static_assert(GT_TOKEN_MFGSETTINGS == TOKEN_MFGSETTINGS, "grammar and token header disagree on TOKEN_MFGSETTINGS");
static_assert(GT_TOKEN_DIRECTPDMAPPING == TOKEN_DIRECTPDMAPPING, "grammar and token header disagree on TOKEN_DIRECTPDMAPPING");
static_assert(GT_TOKEN_CC_SCHEDULING == TOKEN_CC_SCHEDULING, "grammar and token header disagree on TOKEN_CC_SCHEDULING");
static_assert(GT_TOKEN_PDCPYBK == TOKEN_PDCPYBK, "grammar and token header disagree on TOKEN_PDCPYBK");
static_assert(GT_TOKEN_ADPCFGALLFREEDRV == TOKEN_ADPCFGALLFREEDRV, "grammar and token header disagree on TOKEN_ADPCFGALLFREEDRV");
static_assert(GT_TOKEN_ADPSETVERIFY_RAW == TOKEN_ADPSETVERIFY_RAW, "grammar and token header disagree on TOKEN_ADPSETVERIFY_RAW");
static_assert(GT_TOKEN_PDATAIDDATA == TOKEN_PDATAIDDATA, "grammar and token header disagree on TOKEN_PDATAIDDATA");
static_assert(GT_TOKEN_ADPLIST == TOKEN_ADPLIST, "grammar and token header disagree on TOKEN_ADPLIST");
static_assert(GT_TOKEN_PDREPROVISION == TOKEN_PDREPROVISION, "grammar and token header disagree on TOKEN_PDREPROVISION");
static_assert(GT_TOKEN_DESTROYSECURITYKEY == TOKEN_DESTROYSECURITYKEY, "grammar and token header disagree on TOKEN_DESTROYSECURITYKEY");
static_assert(GT_TOKEN_CHANGESECURITYKEY == TOKEN_CHANGESECURITYKEY, "grammar and token header disagree on TOKEN_CHANGESECURITYKEY");
static_assert(GT_TOKEN_CREATESECURITYKEY == TOKEN_CREATESECURITYKEY, "grammar and token header disagree on TOKEN_CREATESECURITYKEY");
static_assert(GT_TOKEN_GET_KEYID == TOKEN_GET_KEYID, "grammar and token header disagree on TOKEN_GET_KEYID");
static_assert(GT_TOKEN_SET_KEYID == TOKEN_SET_KEYID, "grammar and token header disagree on TOKEN_SET_KEYID");
static_assert(GT_TOKEN_LDMAKESECURE == TOKEN_LDMAKESECURE, "grammar and token header disagree on TOKEN_LDMAKESECURE");
static_assert(GT_TOKEN_VERIFYSECURITYKEY == TOKEN_VERIFYSECURITYKEY, "grammar and token header disagree on TOKEN_VERIFYSECURITYKEY");
static_assert(GT_TOKEN_PRESERVEDCACHELIST == TOKEN_PRESERVEDCACHELIST, "grammar and token header disagree on TOKEN_PRESERVEDCACHELIST");
static_assert(GT_TOKEN_DISCARDPRESERVEDCACHE == TOKEN_DISCARDPRESERVEDCACHE, "grammar and token header disagree on TOKEN_DISCARDPRESERVEDCACHE");
static_assert(GT_TOKEN_ADPUPDATEPERSISTENTCFGPAGE == TOKEN_ADPUPDATEPERSISTENTCFGPAGE, "grammar and token header disagree on TOKEN_ADPUPDATEPERSISTENTCFGPAGE");
static_assert(GT_TOKEN_ADPCFGPAGE == TOKEN_ADPCFGPAGE, "grammar and token header disagree on TOKEN_ADPCFGPAGE");
static_assert(GT_TOKEN_ADPFWDUMP == TOKEN_ADPFWDUMP, "grammar and token header disagree on TOKEN_ADPFWDUMP");
static_assert(GT_TOKEN_LDBBMCLR == TOKEN_LDBBMCLR, "grammar and token header disagree on TOKEN_LDBBMCLR");
static_assert(GT_TOKEN_ADPSETSUBOEMID == TOKEN_ADPSETSUBOEMID, "grammar and token header disagree on TOKEN_ADPSETSUBOEMID");
static_assert(GT_TOKEN_ADPGETSUBOEMID == TOKEN_ADPGETSUBOEMID, "grammar and token header disagree on TOKEN_ADPGETSUBOEMID");
static_assert(GT_TOKEN_ADPINFOCOMPARE == TOKEN_ADPINFOCOMPARE, "grammar and token header disagree on TOKEN_ADPINFOCOMPARE");
static_assert(GT_TOKEN_ADPNAMERTN == TOKEN_ADPNAMERTN, "grammar and token header disagree on TOKEN_ADPNAMERTN");
static_assert(GT_TOKEN_PDMAKESYSTEM == TOKEN_PDMAKESYSTEM, "grammar and token header disagree on TOKEN_PDMAKESYSTEM");
static_assert(GT_TOKEN_ADPALILOG == TOKEN_ADPALILOG, "grammar and token header disagree on TOKEN_ADPALILOG");
static_assert(GT_TOKEN_GETLDEXPANSIONINFO == TOKEN_GETLDEXPANSIONINFO, "grammar and token header disagree on TOKEN_GETLDEXPANSIONINFO");
static_assert(GT_TOKEN_LDEXPANSION == TOKEN_LDEXPANSION, "grammar and token header disagree on TOKEN_LDEXPANSION");
static_assert(GT_TOKEN_DELETESECURITYKEY == TOKEN_DELETESECURITYKEY, "grammar and token header disagree on TOKEN_DELETESECURITYKEY");
static_assert(GT_TOKEN_SNAPSHOT == TOKEN_SNAPSHOT, "grammar and token header disagree on TOKEN_SNAPSHOT");
static_assert(GT_TOKEN_PDINSTANTSECUREERASE == TOKEN_PDINSTANTSECUREERASE, "grammar and token header disagree on TOKEN_PDINSTANTSECUREERASE");
static_assert(GT_TOKEN_CFGVELTAMOREADD == TOKEN_CFGVELTAMOREADD, "grammar and token header disagree on TOKEN_CFGVELTAMOREADD");
static_assert(GT_TOKEN_CFGVELTAMOREDEL == TOKEN_CFGVELTAMOREDEL, "grammar and token header disagree on TOKEN_CFGVELTAMOREDEL");
static_assert(GT_TOKEN_ENCSTATUS == TOKEN_ENCSTATUS, "grammar and token header disagree on TOKEN_ENCSTATUS");
static_assert(GT_TOKEN_PERFMON == TOKEN_PERFMON, "grammar and token header disagree on TOKEN_PERFMON");
static_assert(GT_TOKEN_LDBREAKMIRROR == TOKEN_LDBREAKMIRROR, "grammar and token header disagree on TOKEN_LDBREAKMIRROR");
static_assert(GT_TOKEN_LDVIEWMIRROR == TOKEN_LDVIEWMIRROR, "grammar and token header disagree on TOKEN_LDVIEWMIRROR");
static_assert(GT_TOKEN_LDJOINMIRROR == TOKEN_LDJOINMIRROR, "grammar and token header disagree on TOKEN_LDJOINMIRROR");
static_assert(GT_TOKEN_LDSETPOWERPOLICY == TOKEN_LDSETPOWERPOLICY, "grammar and token header disagree on TOKEN_LDSETPOWERPOLICY");
static_assert(GT_TOKEN_ADPGETPCIINFO == TOKEN_ADPGETPCIINFO, "grammar and token header disagree on TOKEN_ADPGETPCIINFO");
static_assert(GT_TOKEN_PHYSETLINKSPEED == TOKEN_PHYSETLINKSPEED, "grammar and token header disagree on TOKEN_PHYSETLINKSPEED");
static_assert(GT_TOKEN_DPMSTAT == TOKEN_DPMSTAT, "grammar and token header disagree on TOKEN_DPMSTAT");
static_assert(GT_TOKEN_ADPAEC == TOKEN_ADPAEC, "grammar and token header disagree on TOKEN_ADPAEC");
static_assert(GT_TOKEN_SECUREERASE == TOKEN_SECUREERASE, "grammar and token header disagree on TOKEN_SECUREERASE");
static_assert(GT_TOKEN_FULLSTRSEEKTEST == TOKEN_FULLSTRSEEKTEST, "grammar and token header disagree on TOKEN_FULLSTRSEEKTEST");
static_assert(GT_TOKEN_CLIVERSION == TOKEN_CLIVERSION, "grammar and token header disagree on TOKEN_CLIVERSION");
static_assert(GT_TOKEN_LDGETBBTENTRIES == TOKEN_LDGETBBTENTRIES, "grammar and token header disagree on TOKEN_LDGETBBTENTRIES");
static_assert(GT_TOKEN_BBUMFGSET == TOKEN_BBUMFGSET, "grammar and token header disagree on TOKEN_BBUMFGSET");
static_assert(GT_TOKEN_ADPHWDEVICE == TOKEN_ADPHWDEVICE, "grammar and token header disagree on TOKEN_ADPHWDEVICE");
static_assert(GT_TOKEN_VELTAMORE == TOKEN_VELTAMORE, "grammar and token header disagree on TOKEN_VELTAMORE");
static_assert(GT_TOKEN_VELTAMOREDSPLY == TOKEN_VELTAMOREDSPLY, "grammar and token header disagree on TOKEN_VELTAMOREDSPLY");
static_assert(GT_TOKEN_ADPGETVPD == TOKEN_ADPGETVPD, "grammar and token header disagree on TOKEN_ADPGETVPD");
static_assert(GT_TOKEN_ADPSETVPD == TOKEN_ADPSETVPD, "grammar and token header disagree on TOKEN_ADPSETVPD");
static_assert(GT_TOKEN_GETGGEEPDATA == TOKEN_GETGGEEPDATA, "grammar and token header disagree on TOKEN_GETGGEEPDATA");
static_assert(GT_TOKEN_OFFSET == TOKEN_OFFSET, "grammar and token header disagree on TOKEN_OFFSET");
static_assert(GT_TOKEN_NUMBYTES == TOKEN_NUMBYTES, "grammar and token header disagree on TOKEN_NUMBYTES");
static_assert(GT_TOKEN_VMOH == TOKEN_VMOH, "grammar and token header disagree on TOKEN_VMOH");
static_assert(GT_TOKEN_PCISETLINKSPEED == TOKEN_PCISETLINKSPEED, "grammar and token header disagree on TOKEN_PCISETLINKSPEED");
static_assert(GT_TOKEN_ADPDOWNGRADE == TOKEN_ADPDOWNGRADE, "grammar and token header disagree on TOKEN_ADPDOWNGRADE");
static_assert(GT_TOKEN_ADPRESTART == TOKEN_ADPRESTART, "grammar and token header disagree on TOKEN_ADPRESTART");
static_assert(GT_TOKEN_STOPONERROR == TOKEN_STOPONERROR, "grammar and token header disagree on TOKEN_STOPONERROR");
static_assert(GT_TOKEN_BYPASSERROR == TOKEN_BYPASSERROR, "grammar and token header disagree on TOKEN_BYPASSERROR");
static_assert(GT_TOKEN_ENBL_JBOD == TOKEN_ENBL_JBOD, "grammar and token header disagree on TOKEN_ENBL_JBOD");
static_assert(GT_TOKEN_DSBL_CACHEBYPASS == TOKEN_DSBL_CACHEBYPASS, "grammar and token header disagree on TOKEN_DSBL_CACHEBYPASS");
static_assert(GT_TOKEN_COMPARE_FW == TOKEN_COMPARE_FW, "grammar and token header disagree on TOKEN_COMPARE_FW");
static_assert(GT_TOKEN_COMPARE_ID == TOKEN_COMPARE_ID, "grammar and token header disagree on TOKEN_COMPARE_ID");
static_assert(GT_TOKEN_COMPARE_BATT == TOKEN_COMPARE_BATT, "grammar and token header disagree on TOKEN_COMPARE_BATT");
static_assert(GT_TOKEN_COMPARE_DIMM == TOKEN_COMPARE_DIMM, "grammar and token header disagree on TOKEN_COMPARE_DIMM");
static_assert(GT_TOKEN_CONSISTENCY == TOKEN_CONSISTENCY, "grammar and token header disagree on TOKEN_CONSISTENCY");
static_assert(GT_TOKEN_CONSISTENT == TOKEN_CONSISTENT, "grammar and token header disagree on TOKEN_CONSISTENT");
static_assert(GT_TOKEN_INCONSISTENT == TOKEN_INCONSISTENT, "grammar and token header disagree on TOKEN_INCONSISTENT");
static_assert(GT_TOKEN_SECURE == TOKEN_SECURE, "grammar and token header disagree on TOKEN_SECURE");
static_assert(GT_TOKEN_OLDPASSPHRASE == TOKEN_OLDPASSPHRASE, "grammar and token header disagree on TOKEN_OLDPASSPHRASE");
static_assert(GT_TOKEN_DONTEXPANDARRAY == TOKEN_DONTEXPANDARRAY, "grammar and token header disagree on TOKEN_DONTEXPANDARRAY");
static_assert(GT_TOKEN_REBUILDRATE == TOKEN_REBUILDRATE, "grammar and token header disagree on TOKEN_REBUILDRATE");
static_assert(GT_TOKEN_PATROLREADRATE == TOKEN_PATROLREADRATE, "grammar and token header disagree on TOKEN_PATROLREADRATE");
static_assert(GT_TOKEN_BGIRATE == TOKEN_BGIRATE, "grammar and token header disagree on TOKEN_BGIRATE");
static_assert(GT_TOKEN_CCRATE == TOKEN_CCRATE, "grammar and token header disagree on TOKEN_CCRATE");
static_assert(GT_TOKEN_RECONRATE == TOKEN_RECONRATE, "grammar and token header disagree on TOKEN_RECONRATE");
static_assert(GT_TOKEN_SPINUPDRVCNT == TOKEN_SPINUPDRVCNT, "grammar and token header disagree on TOKEN_SPINUPDRVCNT");
static_assert(GT_TOKEN_SPINUPDELAY == TOKEN_SPINUPDELAY, "grammar and token header disagree on TOKEN_SPINUPDELAY");
static_assert(GT_TOKEN_COERCIONMODE == TOKEN_COERCIONMODE, "grammar and token header disagree on TOKEN_COERCIONMODE");
static_assert(GT_TOKEN_DISKWRITECACHEENABLE == TOKEN_DISKWRITECACHEENABLE, "grammar and token header disagree on TOKEN_DISKWRITECACHEENABLE");
static_assert(GT_TOKEN_PREDFAILPOLLINT == TOKEN_PREDFAILPOLLINT, "grammar and token header disagree on TOKEN_PREDFAILPOLLINT");
static_assert(GT_TOKEN_CLUSTERENABLE == TOKEN_CLUSTERENABLE, "grammar and token header disagree on TOKEN_CLUSTERENABLE");
static_assert(GT_TOKEN_CACHEFLUSH == TOKEN_CACHEFLUSH, "grammar and token header disagree on TOKEN_CACHEFLUSH");
static_assert(GT_TOKEN_BATWARNDISABLE == TOKEN_BATWARNDISABLE, "grammar and token header disagree on TOKEN_BATWARNDISABLE");
static_assert(GT_TOKEN_ECCBUCKETSIZE == TOKEN_ECCBUCKETSIZE, "grammar and token header disagree on TOKEN_ECCBUCKETSIZE");
static_assert(GT_TOKEN_ECCBUCKETLEAKRATE == TOKEN_ECCBUCKETLEAKRATE, "grammar and token header disagree on TOKEN_ECCBUCKETLEAKRATE");
static_assert(GT_TOKEN_ECCBUCKETCOUNT == TOKEN_ECCBUCKETCOUNT, "grammar and token header disagree on TOKEN_ECCBUCKETCOUNT");
static_assert(GT_TOKEN_ABORTCCONERROR == TOKEN_ABORTCCONERROR, "grammar and token header disagree on TOKEN_ABORTCCONERROR");
static_assert(GT_TOKEN_AUTODTBACKPLANEDISABLE == TOKEN_AUTODTBACKPLANEDISABLE, "grammar and token header disagree on TOKEN_AUTODTBACKPLANEDISABLE");
static_assert(GT_TOKEN_NCQDSPLY == TOKEN_NCQDSPLY, "grammar and token header disagree on TOKEN_NCQDSPLY");
static_assert(GT_TOKEN_NCQENBL == TOKEN_NCQENBL, "grammar and token header disagree on TOKEN_NCQENBL");
static_assert(GT_TOKEN_NCQDSBL == TOKEN_NCQDSBL, "grammar and token header disagree on TOKEN_NCQDSBL");
static_assert(GT_TOKEN_DISABLEONLINECTRLRESET == TOKEN_DISABLEONLINECTRLRESET, "grammar and token header disagree on TOKEN_DISABLEONLINECTRLRESET");
static_assert(GT_TOKEN_ALLOWBOOTWITHPINNEDCACHE == TOKEN_ALLOWBOOTWITHPINNEDCACHE, "grammar and token header disagree on TOKEN_ALLOWBOOTWITHPINNEDCACHE");
static_assert(GT_TOKEN_ADPALARMENBL == TOKEN_ADPALARMENBL, "grammar and token header disagree on TOKEN_ADPALARMENBL");
static_assert(GT_TOKEN_ADPALARMDSBL == TOKEN_ADPALARMDSBL, "grammar and token header disagree on TOKEN_ADPALARMDSBL");
static_assert(GT_TOKEN_ADPALARMSILENCE == TOKEN_ADPALARMSILENCE, "grammar and token header disagree on TOKEN_ADPALARMSILENCE");
static_assert(GT_TOKEN_ADPALARMDSPLY == TOKEN_ADPALARMDSPLY, "grammar and token header disagree on TOKEN_ADPALARMDSPLY");
static_assert(GT_TOKEN_AUTOENHANCEDIMPORTENBL == TOKEN_AUTOENHANCEDIMPORTENBL, "grammar and token header disagree on TOKEN_AUTOENHANCEDIMPORTENBL");
static_assert(GT_TOKEN_AUTOENHANCEDIMPORTDSBL == TOKEN_AUTOENHANCEDIMPORTDSBL, "grammar and token header disagree on TOKEN_AUTOENHANCEDIMPORTDSBL");
static_assert(GT_TOKEN_AUTOENHANCEDIMPORTDSPLY == TOKEN_AUTOENHANCEDIMPORTDSPLY, "grammar and token header disagree on TOKEN_AUTOENHANCEDIMPORTDSPLY");
static_assert(GT_TOKEN_RSTRHOTSPAREONINSERT == TOKEN_RSTRHOTSPAREONINSERT, "grammar and token header disagree on TOKEN_RSTRHOTSPAREONINSERT");
static_assert(GT_TOKEN_ADPSTGREAD == TOKEN_ADPSTGREAD, "grammar and token header disagree on TOKEN_ADPSTGREAD");
static_assert(GT_TOKEN_ADPSTGWRITE == TOKEN_ADPSTGWRITE, "grammar and token header disagree on TOKEN_ADPSTGWRITE");
static_assert(GT_TOKEN_SSD_SMART_CPYBKENABLE == TOKEN_SSD_SMART_CPYBKENABLE, "grammar and token header disagree on TOKEN_SSD_SMART_CPYBKENABLE");
static_assert(GT_TOKEN_ENBLSPINDNUNCFGDRV == TOKEN_ENBLSPINDNUNCFGDRV, "grammar and token header disagree on TOKEN_ENBLSPINDNUNCFGDRV");
static_assert(GT_TOKEN_MAINT_PD_FAIL_HIST_ENBL == TOKEN_MAINT_PD_FAIL_HIST_ENBL, "grammar and token header disagree on TOKEN_MAINT_PD_FAIL_HIST_ENBL");
static_assert(GT_TOKEN_PRCORRECTUNCFGDAREAS == TOKEN_PRCORRECTUNCFGDAREAS, "grammar and token header disagree on TOKEN_PRCORRECTUNCFGDAREAS");
static_assert(GT_TOKEN_DSBLSPINDNHOTSPARE == TOKEN_DSBLSPINDNHOTSPARE, "grammar and token header disagree on TOKEN_DSBLSPINDNHOTSPARE");
static_assert(GT_TOKEN_SPINDOWNTIME == TOKEN_SPINDOWNTIME, "grammar and token header disagree on TOKEN_SPINDOWNTIME");
static_assert(GT_TOKEN_SETMFGDATA == TOKEN_SETMFGDATA, "grammar and token header disagree on TOKEN_SETMFGDATA");
static_assert(GT_TOKEN_SETPCIDATA == TOKEN_SETPCIDATA, "grammar and token header disagree on TOKEN_SETPCIDATA");
static_assert(GT_TOKEN_SETMFCDATA == TOKEN_SETMFCDATA, "grammar and token header disagree on TOKEN_SETMFCDATA");
static_assert(GT_TOKEN_SETSASADDR == TOKEN_SETSASADDR, "grammar and token header disagree on TOKEN_SETSASADDR");
static_assert(GT_TOKEN_DEDICATED == TOKEN_DEDICATED, "grammar and token header disagree on TOKEN_DEDICATED");
static_assert(GT_TOKEN_ENCL_AFFINITY == TOKEN_ENCL_AFFINITY, "grammar and token header disagree on TOKEN_ENCL_AFFINITY");
static_assert(GT_TOKEN_NONREVERTIBLE == TOKEN_NONREVERTIBLE, "grammar and token header disagree on TOKEN_NONREVERTIBLE");
static_assert(GT_TOKEN_ARRAY == TOKEN_ARRAY, "grammar and token header disagree on TOKEN_ARRAY");
static_assert(GT_TOKEN_CLEAR == TOKEN_CLEAR, "grammar and token header disagree on TOKEN_CLEAR");
static_assert(GT_TOKEN_GETSINCEREBOOT == TOKEN_GETSINCEREBOOT, "grammar and token header disagree on TOKEN_GETSINCEREBOOT");
static_assert(GT_TOKEN_GETSINCESHUTDOWN == TOKEN_GETSINCESHUTDOWN, "grammar and token header disagree on TOKEN_GETSINCESHUTDOWN");
static_assert(GT_TOKEN_GETEVENTLOGINFO == TOKEN_GETEVENTLOGINFO, "grammar and token header disagree on TOKEN_GETEVENTLOGINFO");
static_assert(GT_TOKEN_GETEVENTS == TOKEN_GETEVENTS, "grammar and token header disagree on TOKEN_GETEVENTS");
static_assert(GT_TOKEN_INCLUDEDELETED == TOKEN_INCLUDEDELETED, "grammar and token header disagree on TOKEN_INCLUDEDELETED");
static_assert(GT_TOKEN_GETLATEST == TOKEN_GETLATEST, "grammar and token header disagree on TOKEN_GETLATEST");
static_assert(GT_TOKEN_GETCCINCON == TOKEN_GETCCINCON, "grammar and token header disagree on TOKEN_GETCCINCON");
static_assert(GT_TOKEN_BBUON == TOKEN_BBUON, "grammar and token header disagree on TOKEN_BBUON");
static_assert(GT_TOKEN_BBUOFF == TOKEN_BBUOFF, "grammar and token header disagree on TOKEN_BBUOFF");
static_assert(GT_TOKEN_BBUOFF_TEMP == TOKEN_BBUOFF_TEMP, "grammar and token header disagree on TOKEN_BBUOFF_TEMP");
static_assert(GT_TOKEN_BBUGET == TOKEN_BBUGET, "grammar and token header disagree on TOKEN_BBUGET");
static_assert(GT_TOKEN_EVENT_WARNING == TOKEN_EVENT_WARNING, "grammar and token header disagree on TOKEN_EVENT_WARNING");
static_assert(GT_TOKEN_EVENT_CRITICAL == TOKEN_EVENT_CRITICAL, "grammar and token header disagree on TOKEN_EVENT_CRITICAL");
static_assert(GT_TOKEN_EVENT_FATAL == TOKEN_EVENT_FATAL, "grammar and token header disagree on TOKEN_EVENT_FATAL");
static_assert(GT_TOKEN_EXPOSE_ENCL_DEV_ENBL == TOKEN_EXPOSE_ENCL_DEV_ENBL, "grammar and token header disagree on TOKEN_EXPOSE_ENCL_DEV_ENBL");
static_assert(GT_TOKEN_PRENABLEAUTO == TOKEN_PRENABLEAUTO, "grammar and token header disagree on TOKEN_PRENABLEAUTO");
static_assert(GT_TOKEN_PRENABLEMANUAL == TOKEN_PRENABLEMANUAL, "grammar and token header disagree on TOKEN_PRENABLEMANUAL");
static_assert(GT_TOKEN_NOVERCHK == TOKEN_NOVERCHK, "grammar and token header disagree on TOKEN_NOVERCHK");
static_assert(GT_TOKEN_NOSIGCHK == TOKEN_NOSIGCHK, "grammar and token header disagree on TOKEN_NOSIGCHK");
static_assert(GT_TOKEN_CACHE == TOKEN_CACHE, "grammar and token header disagree on TOKEN_CACHE");
static_assert(GT_TOKEN_PRINFO == TOKEN_PRINFO, "grammar and token header disagree on TOKEN_PRINFO");
static_assert(GT_TOKEN_PRSETDELAY == TOKEN_PRSETDELAY, "grammar and token header disagree on TOKEN_PRSETDELAY");
static_assert(GT_TOKEN_MAXCONCURRENT_PD == TOKEN_MAXCONCURRENT_PD, "grammar and token header disagree on TOKEN_MAXCONCURRENT_PD");
static_assert(GT_TOKEN_IMMEDIATE == TOKEN_IMMEDIATE, "grammar and token header disagree on TOKEN_IMMEDIATE");
static_assert(GT_TOKEN_WBSUPPORT == TOKEN_WBSUPPORT, "grammar and token header disagree on TOKEN_WBSUPPORT");
static_assert(GT_TOKEN_STARTOFFSET == TOKEN_STARTOFFSET, "grammar and token header disagree on TOKEN_STARTOFFSET");
static_assert(GT_TOKEN_ENDOFFSET == TOKEN_ENDOFFSET, "grammar and token header disagree on TOKEN_ENDOFFSET");
static_assert(GT_TOKEN_SCAN == TOKEN_SCAN, "grammar and token header disagree on TOKEN_SCAN");
static_assert(GT_TOKEN_PREVIEW == TOKEN_PREVIEW, "grammar and token header disagree on TOKEN_PREVIEW");
static_assert(GT_TOKEN_IMPORT == TOKEN_IMPORT, "grammar and token header disagree on TOKEN_IMPORT");
static_assert(GT_TOKEN_PHYSDRV == TOKEN_PHYSDRV, "grammar and token header disagree on TOKEN_PHYSDRV");
static_assert(GT_TOKEN_ROWNUM == TOKEN_ROWNUM, "grammar and token header disagree on TOKEN_ROWNUM");
static_assert(GT_TOKEN_START == TOKEN_START, "grammar and token header disagree on TOKEN_START");
static_assert(GT_TOKEN_STOP == TOKEN_STOP, "grammar and token header disagree on TOKEN_STOP");
static_assert(GT_TOKEN_ENABLE == TOKEN_ENABLE, "grammar and token header disagree on TOKEN_ENABLE");
static_assert(GT_TOKEN_DISABLE == TOKEN_DISABLE, "grammar and token header disagree on TOKEN_DISABLE");
static_assert(GT_TOKEN_SHOWPROG == TOKEN_SHOWPROG, "grammar and token header disagree on TOKEN_SHOWPROG");
static_assert(GT_TOKEN_PROGDSPLY == TOKEN_PROGDSPLY, "grammar and token header disagree on TOKEN_PROGDSPLY");
static_assert(GT_TOKEN_DISPLAY == TOKEN_DISPLAY, "grammar and token header disagree on TOKEN_DISPLAY");
static_assert(GT_TOKEN_SET == TOKEN_SET, "grammar and token header disagree on TOKEN_SET");
static_assert(GT_TOKEN_GET == TOKEN_GET, "grammar and token header disagree on TOKEN_GET");
static_assert(GT_TOKEN_ADD == TOKEN_ADD, "grammar and token header disagree on TOKEN_ADD");
static_assert(GT_TOKEN_RMV == TOKEN_RMV, "grammar and token header disagree on TOKEN_RMV");
static_assert(GT_TOKEN_FILE == TOKEN_FILE, "grammar and token header disagree on TOKEN_FILE");
static_assert(GT_TOKEN_TIME == TOKEN_TIME, "grammar and token header disagree on TOKEN_TIME");
static_assert(GT_TOKEN_GETSETTING == TOKEN_GETSETTING, "grammar and token header disagree on TOKEN_GETSETTING");
static_assert(GT_TOKEN_PHY == TOKEN_PHY, "grammar and token header disagree on TOKEN_PHY");
static_assert(GT_TOKEN_UNDO == TOKEN_UNDO, "grammar and token header disagree on TOKEN_UNDO");
static_assert(GT_TOKEN_PERCENT == TOKEN_PERCENT, "grammar and token header disagree on TOKEN_PERCENT");
static_assert(GT_TOKEN_SNAPSHOT_TARGETID == TOKEN_SNAPSHOT_TARGETID, "grammar and token header disagree on TOKEN_SNAPSHOT_TARGETID");
static_assert(GT_TOKEN_TAKE_SNAPSHOT == TOKEN_TAKE_SNAPSHOT, "grammar and token header disagree on TOKEN_TAKE_SNAPSHOT");
static_assert(GT_TOKEN_DELETE_SNAPSHOT == TOKEN_DELETE_SNAPSHOT, "grammar and token header disagree on TOKEN_DELETE_SNAPSHOT");
static_assert(GT_TOKEN_SNAPSHOT_NAME == TOKEN_SNAPSHOT_NAME, "grammar and token header disagree on TOKEN_SNAPSHOT_NAME");
static_assert(GT_TOKEN_SNAPSHOT_TIME == TOKEN_SNAPSHOT_TIME, "grammar and token header disagree on TOKEN_SNAPSHOT_TIME");
static_assert(GT_TOKEN_VIEW_NAME == TOKEN_VIEW_NAME, "grammar and token header disagree on TOKEN_VIEW_NAME");
static_assert(GT_TOKEN_CREATE_VIEW == TOKEN_CREATE_VIEW, "grammar and token header disagree on TOKEN_CREATE_VIEW");
static_assert(GT_TOKEN_DELETE_VIEW == TOKEN_DELETE_VIEW, "grammar and token header disagree on TOKEN_DELETE_VIEW");
static_assert(GT_TOKEN_CLEAN_SNAPSHOT == TOKEN_CLEAN_SNAPSHOT, "grammar and token header disagree on TOKEN_CLEAN_SNAPSHOT");
static_assert(GT_TOKEN_ROLLBACK == TOKEN_ROLLBACK, "grammar and token header disagree on TOKEN_ROLLBACK");
static_assert(GT_TOKEN_AUTO_SNAPSHOT == TOKEN_AUTO_SNAPSHOT, "grammar and token header disagree on TOKEN_AUTO_SNAPSHOT");
static_assert(GT_TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT == TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT, "grammar and token header disagree on TOKEN_AUTO_DELETE_OLDEST_SNAPSHOT");
static_assert(GT_TOKEN_SNAPSHOT_SETPROP == TOKEN_SNAPSHOT_SETPROP, "grammar and token header disagree on TOKEN_SNAPSHOT_SETPROP");
static_assert(GT_TOKEN_ALL == TOKEN_ALL, "grammar and token header disagree on TOKEN_ALL");
static_assert(GT_TOKEN_VIEW_TIME == TOKEN_VIEW_TIME, "grammar and token header disagree on TOKEN_VIEW_TIME");
static_assert(GT_TOKEN_YES == TOKEN_YES, "grammar and token header disagree on TOKEN_YES");
static_assert(GT_TOKEN_VIEW_TARGETID == TOKEN_VIEW_TARGETID, "grammar and token header disagree on TOKEN_VIEW_TARGETID");
static_assert(GT_TOKEN_DEFAULT_VIEW_SPACE == TOKEN_DEFAULT_VIEW_SPACE, "grammar and token header disagree on TOKEN_DEFAULT_VIEW_SPACE");
static_assert(GT_TOKEN_AUTO_SNAPSHOT_SPACE == TOKEN_AUTO_SNAPSHOT_SPACE, "grammar and token header disagree on TOKEN_AUTO_SNAPSHOT_SPACE");
static_assert(GT_TOKEN_DEFAULT_SNAPSHOT_SPACE == TOKEN_DEFAULT_SNAPSHOT_SPACE, "grammar and token header disagree on TOKEN_DEFAULT_SNAPSHOT_SPACE");
static_assert(GT_TOKEN_VIEW_INFO == TOKEN_VIEW_INFO, "grammar and token header disagree on TOKEN_VIEW_INFO");
static_assert(GT_TOKEN_ENBLAUTOSELECTBOOTLD == TOKEN_ENBLAUTOSELECTBOOTLD, "grammar and token header disagree on TOKEN_ENBLAUTOSELECTBOOTLD");
static_assert(GT_TOKEN_DSBLAUTOSELECTBOOTLD == TOKEN_DSBLAUTOSELECTBOOTLD, "grammar and token header disagree on TOKEN_DSBLAUTOSELECTBOOTLD");
static_assert(GT_TOKEN_GETBBUSTATUS == TOKEN_GETBBUSTATUS, "grammar and token header disagree on TOKEN_GETBBUSTATUS");
static_assert(GT_TOKEN_GETBBUCAPACITYINFO == TOKEN_GETBBUCAPACITYINFO, "grammar and token header disagree on TOKEN_GETBBUCAPACITYINFO");
static_assert(GT_TOKEN_GETBBUDESIGNINFO == TOKEN_GETBBUDESIGNINFO, "grammar and token header disagree on TOKEN_GETBBUDESIGNINFO");
static_assert(GT_TOKEN_BBULEARN == TOKEN_BBULEARN, "grammar and token header disagree on TOKEN_BBULEARN");
static_assert(GT_TOKEN_GETBBUPROPERTIES == TOKEN_GETBBUPROPERTIES, "grammar and token header disagree on TOKEN_GETBBUPROPERTIES");
static_assert(GT_TOKEN_SETBBUPROPERTIES == TOKEN_SETBBUPROPERTIES, "grammar and token header disagree on TOKEN_SETBBUPROPERTIES");
static_assert(GT_TOKEN_BBUMFGSLEEP == TOKEN_BBUMFGSLEEP, "grammar and token header disagree on TOKEN_BBUMFGSLEEP");
static_assert(GT_TOKEN_BBUMFGSEAL == TOKEN_BBUMFGSEAL, "grammar and token header disagree on TOKEN_BBUMFGSEAL");
static_assert(GT_TOKEN_MUXINTERNAL == TOKEN_MUXINTERNAL, "grammar and token header disagree on TOKEN_MUXINTERNAL");
static_assert(GT_TOKEN_MUXEXTERNAL == TOKEN_MUXEXTERNAL, "grammar and token header disagree on TOKEN_MUXEXTERNAL");
static_assert(GT_TOKEN_MUXAUTO == TOKEN_MUXAUTO, "grammar and token header disagree on TOKEN_MUXAUTO");
static_assert(GT_TOKEN_ENCL == TOKEN_ENCL, "grammar and token header disagree on TOKEN_ENCL");
static_assert(GT_TOKEN_PAGE == TOKEN_PAGE, "grammar and token header disagree on TOKEN_PAGE");
static_assert(GT_TOKEN_ESM == TOKEN_ESM, "grammar and token header disagree on TOKEN_ESM");
static_assert(GT_TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE == TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE, "grammar and token header disagree on TOKEN_USE_DISK_ACTIVITY_FOR_LOCATE");
static_assert(GT_TOKEN_LOGICAL_DRIVE == TOKEN_LOGICAL_DRIVE, "grammar and token header disagree on TOKEN_LOGICAL_DRIVE");
static_assert(GT_TOKEN_ALL_LOGICAL_DRIVE == TOKEN_ALL_LOGICAL_DRIVE, "grammar and token header disagree on TOKEN_ALL_LOGICAL_DRIVE");
static_assert(GT_TOKEN_MUXNUM == TOKEN_MUXNUM, "grammar and token header disagree on TOKEN_MUXNUM");
static_assert(GT_TOKEN_MUX_ALL == TOKEN_MUX_ALL, "grammar and token header disagree on TOKEN_MUX_ALL");
static_assert(GT_TOKEN_MODESEQ == TOKEN_MODESEQ, "grammar and token header disagree on TOKEN_MODESEQ");
static_assert(GT_TOKEN_MODECONC == TOKEN_MODECONC, "grammar and token header disagree on TOKEN_MODECONC");
static_assert(GT_TOKEN_START_TIME == TOKEN_START_TIME, "grammar and token header disagree on TOKEN_START_TIME");
static_assert(GT_TOKEN_EXCLUDE_LD == TOKEN_EXCLUDE_LD, "grammar and token header disagree on TOKEN_EXCLUDE_LD");
static_assert(GT_TOKEN_SATA_BRIDGE == TOKEN_SATA_BRIDGE, "grammar and token header disagree on TOKEN_SATA_BRIDGE");
static_assert(GT_TOKEN_PAGETYPE == TOKEN_PAGETYPE, "grammar and token header disagree on TOKEN_PAGETYPE");
static_assert(GT_TOKEN_ALPHANUM_CONSTANT == TOKEN_ALPHANUM_CONSTANT, "grammar and token header disagree on TOKEN_ALPHANUM_CONSTANT");
static_assert(GT_TOKEN_PAGEBRK == TOKEN_PAGEBRK, "grammar and token header disagree on TOKEN_PAGEBRK");
static_assert(GT_TOKEN_SILENT == TOKEN_SILENT, "grammar and token header disagree on TOKEN_SILENT");
static_assert(GT_TOKEN_SET_LOG_LEVEL == TOKEN_SET_LOG_LEVEL, "grammar and token header disagree on TOKEN_SET_LOG_LEVEL");
static_assert(GT_TOKEN_SET_LOG_FILE_NAME == TOKEN_SET_LOG_FILE_NAME, "grammar and token header disagree on TOKEN_SET_LOG_FILE_NAME");
static_assert(GT_TOKEN_APP_LOG_FILE_NAME == TOKEN_APP_LOG_FILE_NAME, "grammar and token header disagree on TOKEN_APP_LOG_FILE_NAME");
static_assert(GT_TOKEN_NOLOG == TOKEN_NOLOG, "grammar and token header disagree on TOKEN_NOLOG");
static_assert(GT_TOKEN_NEWLOGFILE == TOKEN_NEWLOGFILE, "grammar and token header disagree on TOKEN_NEWLOGFILE");
static_assert(GT_TOKEN_APPENDLOGFILE == TOKEN_APPENDLOGFILE, "grammar and token header disagree on TOKEN_APPENDLOGFILE");
static_assert(GT_TOKEN_ADAPTER == TOKEN_ADAPTER, "grammar and token header disagree on TOKEN_ADAPTER");
static_assert(GT_TOKEN_ALL_ADAPTER == TOKEN_ALL_ADAPTER, "grammar and token header disagree on TOKEN_ALL_ADAPTER");
static_assert(GT_TOKEN_NUMBER == TOKEN_NUMBER, "grammar and token header disagree on TOKEN_NUMBER");
static_assert(GT_TOKEN_CHANNEL_TARGET_LIST == TOKEN_CHANNEL_TARGET_LIST, "grammar and token header disagree on TOKEN_CHANNEL_TARGET_LIST");
static_assert(GT_TOKEN_DEC_NUMBER == TOKEN_DEC_NUMBER, "grammar and token header disagree on TOKEN_DEC_NUMBER");
static_assert(GT_TOKEN_SZ_MB == TOKEN_SZ_MB, "grammar and token header disagree on TOKEN_SZ_MB");
static_assert(GT_TOKEN_SZ_GB == TOKEN_SZ_GB, "grammar and token header disagree on TOKEN_SZ_GB");
static_assert(GT_TOKEN_SZ_TB == TOKEN_SZ_TB, "grammar and token header disagree on TOKEN_SZ_TB");
static_assert(GT_TOKEN_SATAONLY == TOKEN_SATAONLY, "grammar and token header disagree on TOKEN_SATAONLY");
static_assert(GT_TOKEN_SPAN_COUNT == TOKEN_SPAN_COUNT, "grammar and token header disagree on TOKEN_SPAN_COUNT");
static_assert(GT_TOKEN_HSP_COUNT == TOKEN_HSP_COUNT, "grammar and token header disagree on TOKEN_HSP_COUNT");
static_assert(GT_TOKEN_HSP_TYPE == TOKEN_HSP_TYPE, "grammar and token header disagree on TOKEN_HSP_TYPE");
static_assert(GT_TOKEN_PERCENTAGE == TOKEN_PERCENTAGE, "grammar and token header disagree on TOKEN_PERCENTAGE");
static_assert(GT_TOKEN_CACHE_BADBBU_NO == TOKEN_CACHE_BADBBU_NO, "grammar and token header disagree on TOKEN_CACHE_BADBBU_NO");
static_assert(GT_TOKEN_ACCESS == TOKEN_ACCESS, "grammar and token header disagree on TOKEN_ACCESS");
static_assert(GT_TOKEN_DSKCACHE == TOKEN_DSKCACHE, "grammar and token header disagree on TOKEN_DSKCACHE");
static_assert(GT_TOKEN_NAME == TOKEN_NAME, "grammar and token header disagree on TOKEN_NAME");
static_assert(GT_TOKEN_WB == TOKEN_WB, "grammar and token header disagree on TOKEN_WB");
static_assert(GT_TOKEN_WT == TOKEN_WT, "grammar and token header disagree on TOKEN_WT");
static_assert(GT_TOKEN_CIO == TOKEN_CIO, "grammar and token header disagree on TOKEN_CIO");
static_assert(GT_TOKEN_DIO == TOKEN_DIO, "grammar and token header disagree on TOKEN_DIO");
static_assert(GT_TOKEN_RA == TOKEN_RA, "grammar and token header disagree on TOKEN_RA");
static_assert(GT_TOKEN_RAA == TOKEN_RAA, "grammar and token header disagree on TOKEN_RAA");
static_assert(GT_TOKEN_RAN == TOKEN_RAN, "grammar and token header disagree on TOKEN_RAN");
static_assert(GT_TOKEN_CACHE_BADBBU == TOKEN_CACHE_BADBBU, "grammar and token header disagree on TOKEN_CACHE_BADBBU");
static_assert(GT_TOKEN_USEEKMS == TOKEN_USEEKMS, "grammar and token header disagree on TOKEN_USEEKMS");
static_assert(GT_TOKEN_SECUREALLPDS == TOKEN_SECUREALLPDS, "grammar and token header disagree on TOKEN_SECUREALLPDS");
static_assert(GT_TOKEN_SECURITYKEYPERPD == TOKEN_SECURITYKEYPERPD, "grammar and token header disagree on TOKEN_SECURITYKEYPERPD");
static_assert(GT_TOKEN_AFTERLD == TOKEN_AFTERLD, "grammar and token header disagree on TOKEN_AFTERLD");
static_assert(GT_TOKEN_ACCESS_RW == TOKEN_ACCESS_RW, "grammar and token header disagree on TOKEN_ACCESS_RW");
static_assert(GT_TOKEN_ACCESS_RO == TOKEN_ACCESS_RO, "grammar and token header disagree on TOKEN_ACCESS_RO");
static_assert(GT_TOKEN_ACCESS_BLK == TOKEN_ACCESS_BLK, "grammar and token header disagree on TOKEN_ACCESS_BLK");
static_assert(GT_TOKEN_DSKCACHE_EN == TOKEN_DSKCACHE_EN, "grammar and token header disagree on TOKEN_DSKCACHE_EN");
static_assert(GT_TOKEN_DSKCACHE_DIS == TOKEN_DSKCACHE_DIS, "grammar and token header disagree on TOKEN_DSKCACHE_DIS");
static_assert(GT_TOKEN_FULL == TOKEN_FULL, "grammar and token header disagree on TOKEN_FULL");
static_assert(GT_TOKEN_FORCE == TOKEN_FORCE, "grammar and token header disagree on TOKEN_FORCE");
static_assert(GT_TOKEN_CPYBKENABLE == TOKEN_CPYBKENABLE, "grammar and token header disagree on TOKEN_CPYBKENABLE");
static_assert(GT_TOKEN_SMART_CPYBKENABLE == TOKEN_SMART_CPYBKENABLE, "grammar and token header disagree on TOKEN_SMART_CPYBKENABLE");
static_assert(GT_TOKEN_LOADBALANCE == TOKEN_LOADBALANCE, "grammar and token header disagree on TOKEN_LOADBALANCE");
static_assert(GT_TOKEN_USEFDEONLYENCRYPT == TOKEN_USEFDEONLYENCRYPT, "grammar and token header disagree on TOKEN_USEFDEONLYENCRYPT");
static_assert(GT_TOKEN_FDE == TOKEN_FDE, "grammar and token header disagree on TOKEN_FDE");
static_assert(GT_TOKEN_CTRLBASED == TOKEN_CTRLBASED, "grammar and token header disagree on TOKEN_CTRLBASED");
static_assert(GT_TOKEN_KEYID == TOKEN_KEYID, "grammar and token header disagree on TOKEN_KEYID");
static_assert(GT_TOKEN_OLDSECURITYKEY == TOKEN_OLDSECURITYKEY, "grammar and token header disagree on TOKEN_OLDSECURITYKEY");
static_assert(GT_TOKEN_PASSPHRASE == TOKEN_PASSPHRASE, "grammar and token header disagree on TOKEN_PASSPHRASE");
static_assert(GT_TOKEN_SECURITYKEY == TOKEN_SECURITYKEY, "grammar and token header disagree on TOKEN_SECURITYKEY");
static_assert(GT_TOKEN_INIT == TOKEN_INIT, "grammar and token header disagree on TOKEN_INIT");
static_assert(GT_TOKEN_NOINIT == TOKEN_NOINIT, "grammar and token header disagree on TOKEN_NOINIT");
static_assert(GT_TOKEN_HOTSPARE == TOKEN_HOTSPARE, "grammar and token header disagree on TOKEN_HOTSPARE");
static_assert(GT_TOKEN_RAID == TOKEN_RAID, "grammar and token header disagree on TOKEN_RAID");
static_assert(GT_TOKEN_SIZE == TOKEN_SIZE, "grammar and token header disagree on TOKEN_SIZE");
static_assert(GT_TOKEN_STRPSZ == TOKEN_STRPSZ, "grammar and token header disagree on TOKEN_STRPSZ");
static_assert(GT_TOKEN_OFFLINE == TOKEN_OFFLINE, "grammar and token header disagree on TOKEN_OFFLINE");
static_assert(GT_TOKEN_ENCDEVID == TOKEN_ENCDEVID, "grammar and token header disagree on TOKEN_ENCDEVID");
static_assert(GT_TOKEN_MODE == TOKEN_MODE, "grammar and token header disagree on TOKEN_MODE");
static_assert(GT_TOKEN_ENCDEVID_LIST == TOKEN_ENCDEVID_LIST, "grammar and token header disagree on TOKEN_ENCDEVID_LIST");
static_assert(GT_TOKEN_GET_RESULTS == TOKEN_GET_RESULTS, "grammar and token header disagree on TOKEN_GET_RESULTS");
static_assert(GT_TOKEN_INTERVAL == TOKEN_INTERVAL, "grammar and token header disagree on TOKEN_INTERVAL");
static_assert(GT_TOKEN_FORMAT == TOKEN_FORMAT, "grammar and token header disagree on TOKEN_FORMAT");
static_assert(GT_TOKEN_CSV == TOKEN_CSV, "grammar and token header disagree on TOKEN_CSV");
static_assert(GT_TOKEN_DATASRC == TOKEN_DATASRC, "grammar and token header disagree on TOKEN_DATASRC");
static_assert(GT_TOKEN_MAX == TOKEN_MAX, "grammar and token header disagree on TOKEN_MAX");
static_assert(GT_TOKEN_AUTO == TOKEN_AUTO, "grammar and token header disagree on TOKEN_AUTO");
static_assert(GT_TOKEN_DONOTCACHE == TOKEN_DONOTCACHE, "grammar and token header disagree on TOKEN_DONOTCACHE");
static_assert(GT_TOKEN_DEFAULT == TOKEN_DEFAULT, "grammar and token header disagree on TOKEN_DEFAULT");
static_assert(GT_TOKEN_DEFAULTLDPSPOLICY == TOKEN_DEFAULTLDPSPOLICY, "grammar and token header disagree on TOKEN_DEFAULTLDPSPOLICY");
static_assert(GT_TOKEN_DISABLELDPS == TOKEN_DISABLELDPS, "grammar and token header disagree on TOKEN_DISABLELDPS");
static_assert(GT_TOKEN_PSPOLICY == TOKEN_PSPOLICY, "grammar and token header disagree on TOKEN_PSPOLICY");
static_assert(GT_TOKEN_SPINUPENCDRVCNT == TOKEN_SPINUPENCDRVCNT, "grammar and token header disagree on TOKEN_SPINUPENCDRVCNT");
static_assert(GT_TOKEN_SPINUPENCDELAY == TOKEN_SPINUPENCDELAY, "grammar and token header disagree on TOKEN_SPINUPENCDELAY");
static_assert(GT_TOKEN_DISABLELDPSINTERVAL == TOKEN_DISABLELDPSINTERVAL, "grammar and token header disagree on TOKEN_DISABLELDPSINTERVAL");
static_assert(GT_TOKEN_DISABLELDPSTIME == TOKEN_DISABLELDPSTIME, "grammar and token header disagree on TOKEN_DISABLELDPSTIME");
static_assert(GT_TOKEN_NONE == TOKEN_NONE, "grammar and token header disagree on TOKEN_NONE");
static_assert(GT_TOKEN_DPM_LCT == TOKEN_DPM_LCT, "grammar and token header disagree on TOKEN_DPM_LCT");
static_assert(GT_TOKEN_DPM_HIST == TOKEN_DPM_HIST, "grammar and token header disagree on TOKEN_DPM_HIST");
static_assert(GT_TOKEN_CAPTURE_MODE == TOKEN_CAPTURE_MODE, "grammar and token header disagree on TOKEN_CAPTURE_MODE");
static_assert(GT_TOKEN_SHOW == TOKEN_SHOW, "grammar and token header disagree on TOKEN_SHOW");
static_assert(GT_TOKEN_FILTER == TOKEN_FILTER, "grammar and token header disagree on TOKEN_FILTER");
static_assert(GT_TOKEN_GROUP == TOKEN_GROUP, "grammar and token header disagree on TOKEN_GROUP");
static_assert(GT_TOKEN_NUM_EVENTS == TOKEN_NUM_EVENTS, "grammar and token header disagree on TOKEN_NUM_EVENTS");
static_assert(GT_TOKEN_CONTINUOUS == TOKEN_CONTINUOUS, "grammar and token header disagree on TOKEN_CONTINUOUS");
static_assert(GT_TOKEN_DPM_EXT == TOKEN_DPM_EXT, "grammar and token header disagree on TOKEN_DPM_EXT");
static_assert(GT_TOKEN_DPMENABLE == TOKEN_DPMENABLE, "grammar and token header disagree on TOKEN_DPMENABLE");
static_assert(GT_TOKEN_NORMAL == TOKEN_NORMAL, "grammar and token header disagree on TOKEN_NORMAL");
static_assert(GT_TOKEN_THOROUGH == TOKEN_THOROUGH, "grammar and token header disagree on TOKEN_THOROUGH");
static_assert(GT_TOKEN_SIMPLE == TOKEN_SIMPLE, "grammar and token header disagree on TOKEN_SIMPLE");
static_assert(GT_TOKEN_ERASEPATTERN == TOKEN_ERASEPATTERN, "grammar and token header disagree on TOKEN_ERASEPATTERN");
static_assert(GT_TOKEN_DELETEVD == TOKEN_DELETEVD, "grammar and token header disagree on TOKEN_DELETEVD");
static_assert(GT_TOKEN_CTRL == TOKEN_CTRL, "grammar and token header disagree on TOKEN_CTRL");
static_assert(GT_TOKEN_CLI == TOKEN_CLI, "grammar and token header disagree on TOKEN_CLI");
static_assert(GT_TOKEN_DRIVER == TOKEN_DRIVER, "grammar and token header disagree on TOKEN_DRIVER");
static_assert(GT_TOKEN_UEFI == TOKEN_UEFI, "grammar and token header disagree on TOKEN_UEFI");
static_assert(GT_TOKEN_PD == TOKEN_PD, "grammar and token header disagree on TOKEN_PD");
static_assert(GT_TOKEN_SUSPEND == TOKEN_SUSPEND, "grammar and token header disagree on TOKEN_SUSPEND");
static_assert(GT_TOKEN_RESUME == TOKEN_RESUME, "grammar and token header disagree on TOKEN_RESUME");
static_assert(GT_TOKEN_ENBL_E_GHSP == TOKEN_ENBL_E_GHSP, "grammar and token header disagree on TOKEN_ENBL_E_GHSP");
static_assert(GT_TOKEN_ENBL_E_UG == TOKEN_ENBL_E_UG, "grammar and token header disagree on TOKEN_ENBL_E_UG");
static_assert(GT_TOKEN_ENBL_E_SMARTER == TOKEN_ENBL_E_SMARTER, "grammar and token header disagree on TOKEN_ENBL_E_SMARTER");
static_assert(GT_TOKEN_PREVENTPIIMPORT == TOKEN_PREVENTPIIMPORT, "grammar and token header disagree on TOKEN_PREVENTPIIMPORT");
static_assert(GT_TOKEN_ENBLPI == TOKEN_ENBLPI, "grammar and token header disagree on TOKEN_ENBLPI");
static_assert(GT_TOKEN_DSBLPI == TOKEN_DSBLPI, "grammar and token header disagree on TOKEN_DSBLPI");
static_assert(GT_TOKEN_FORCEACTIVATE == TOKEN_FORCEACTIVATE, "grammar and token header disagree on TOKEN_FORCEACTIVATE");
static_assert(GT_TOKEN_PERFMODE == TOKEN_PERFMODE, "grammar and token header disagree on TOKEN_PERFMODE");
static_assert(GT_TOKEN_MAXFLUSHLINES == TOKEN_MAXFLUSHLINES, "grammar and token header disagree on TOKEN_MAXFLUSHLINES");
static_assert(GT_TOKEN_NUMIOSTOORDER == TOKEN_NUMIOSTOORDER, "grammar and token header disagree on TOKEN_NUMIOSTOORDER");
static_assert(GT_TOKEN_PERFMODEVALUES == TOKEN_PERFMODEVALUES, "grammar and token header disagree on TOKEN_PERFMODEVALUES");
static_assert(GT_TOKEN_DEVICETYPE == TOKEN_DEVICETYPE, "grammar and token header disagree on TOKEN_DEVICETYPE");
static_assert(GT_TOKEN_BUS == TOKEN_BUS, "grammar and token header disagree on TOKEN_BUS");
static_assert(GT_TOKEN_SLAVEADDR == TOKEN_SLAVEADDR, "grammar and token header disagree on TOKEN_SLAVEADDR");
static_assert(GT_TOKEN_FORCED_WB == TOKEN_FORCED_WB, "grammar and token header disagree on TOKEN_FORCED_WB");
static_assert(GT_TOKEN_ASSIGN == TOKEN_ASSIGN, "grammar and token header disagree on TOKEN_ASSIGN");
static_assert(GT_TOKEN_REMOVE == TOKEN_REMOVE, "grammar and token header disagree on TOKEN_REMOVE");
static_assert(GT_TOKEN_REMOVE_BLKACCESS == TOKEN_REMOVE_BLKACCESS, "grammar and token header disagree on TOKEN_REMOVE_BLKACCESS");
static_assert(GT_TOKEN_MAXPDLATENCYMS == TOKEN_MAXPDLATENCYMS, "grammar and token header disagree on TOKEN_MAXPDLATENCYMS");
static_assert(GT_TOKEN_SUPPORTSSDPATROLREAD == TOKEN_SUPPORTSSDPATROLREAD, "grammar and token header disagree on TOKEN_SUPPORTSSDPATROLREAD");
static_assert(GT_TOKEN_PR_SSD_ENABLE == TOKEN_PR_SSD_ENABLE, "grammar and token header disagree on TOKEN_PR_SSD_ENABLE");
static_assert(GT_TOKEN_PR_SSD_DISABLE == TOKEN_PR_SSD_DISABLE, "grammar and token header disagree on TOKEN_PR_SSD_DISABLE");
static_assert(GT_TOKEN_UNSET == TOKEN_UNSET, "grammar and token header disagree on TOKEN_UNSET");
static_assert(GT_TOKEN_FORCESGPIO == TOKEN_FORCESGPIO, "grammar and token header disagree on TOKEN_FORCESGPIO");
static_assert(GT_TOKEN_FWTYPE == TOKEN_FWTYPE, "grammar and token header disagree on TOKEN_FWTYPE");
static_assert(GT_TOKEN_GETBBUMODES == TOKEN_GETBBUMODES, "grammar and token header disagree on TOKEN_GETBBUMODES");
static_assert(GT_TOKEN_SCHEDULELEARN == TOKEN_SCHEDULELEARN, "grammar and token header disagree on TOKEN_SCHEDULELEARN");
static_assert(GT_TOKEN_ADDVD == TOKEN_ADDVD, "grammar and token header disagree on TOKEN_ADDVD");
static_assert(GT_TOKEN_REMVD == TOKEN_REMVD, "grammar and token header disagree on TOKEN_REMVD");
static_assert(GT_TOKEN_VDLIST == TOKEN_VDLIST, "grammar and token header disagree on TOKEN_VDLIST");
static_assert(GT_TOKEN_ADDCDEV == TOKEN_ADDCDEV, "grammar and token header disagree on TOKEN_ADDCDEV");
static_assert(GT_TOKEN_REMCDEV == TOKEN_REMCDEV, "grammar and token header disagree on TOKEN_REMCDEV");
static_assert(GT_TOKEN_CDEVLIST == TOKEN_CDEVLIST, "grammar and token header disagree on TOKEN_CDEVLIST");
static_assert(GT_TOKEN_CONFIGURED == TOKEN_CONFIGURED, "grammar and token header disagree on TOKEN_CONFIGURED");
static_assert(GT_TOKEN_UNCONFIGURED == TOKEN_UNCONFIGURED, "grammar and token header disagree on TOKEN_UNCONFIGURED");
static_assert(GT_TOKEN_CONFIGINFO == TOKEN_CONFIGINFO, "grammar and token header disagree on TOKEN_CONFIGINFO");
static_assert(GT_TOKEN_VMOHPERFSTATS == TOKEN_VMOHPERFSTATS, "grammar and token header disagree on TOKEN_VMOHPERFSTATS");
static_assert(GT_TOKEN_VELTAMOREOHCLCONFIGURATION == TOKEN_VELTAMOREOHCLCONFIGURATION, "grammar and token header disagree on TOKEN_VELTAMOREOHCLCONFIGURATION");
static_assert(GT_TOKEN_ONLINEVD == TOKEN_ONLINEVD, "grammar and token header disagree on TOKEN_ONLINEVD");
static_assert(GT_TOKEN_SOLVANTORINFO == TOKEN_SOLVANTORINFO, "grammar and token header disagree on TOKEN_SOLVANTORINFO");
static_assert(GT_TOKEN_INDEX == TOKEN_INDEX, "grammar and token header disagree on TOKEN_INDEX");
static_assert(GT_TOKEN_ALL_INDICES == TOKEN_ALL_INDICES, "grammar and token header disagree on TOKEN_ALL_INDICES");
static_assert(GT_TOKEN_STARTTIME == TOKEN_STARTTIME, "grammar and token header disagree on TOKEN_STARTTIME");
static_assert(GT_TOKEN_HEADLESSCONTINUEONERROR == TOKEN_HEADLESSCONTINUEONERROR, "grammar and token header disagree on TOKEN_HEADLESSCONTINUEONERROR");
static_assert(GT_TOKEN_HEADLESSAFEMODE == TOKEN_HEADLESSAFEMODE, "grammar and token header disagree on TOKEN_HEADLESSAFEMODE");
static_assert(GT_TOKEN_NORESETNOW == TOKEN_NORESETNOW, "grammar and token header disagree on TOKEN_NORESETNOW");
static_assert(GT_TOKEN_UNKNOWN == TOKEN_UNKNOWN, "grammar and token header disagree on TOKEN_UNKNOWN");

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
