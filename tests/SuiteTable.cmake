# How CTest runs the test suites: read by cmake/VoSuiteDiscovery.cmake when
# a test program is listed. The rows:
#   vo_suite(<suite> ...) for one GoogleTest suite,
#   vo_program(<program> ...) for every suite of one test program,
# with SPLIT (one test per case, so that a long suite's cases run side by
# side), TIMEOUT and COST in seconds (CTest starts the costliest tests
# first, so that a long one does not start last and run alone), PROCESSORS
# (the cores a test keeps busy: the processes it runs at once) and
# RESOURCE_LOCK (what two tests must not use at once).
# A test that claims several processors waits until that many are free: a
# long one then starts only when every shorter test is done and runs alone
# at the end. The tests of several processes below keep about one and a half
# cores busy (measured on two cores) and claim one.

# A test that hangs fails after this long instead of holding up the run
# (seconds on two cores of a busy machine).
set(VO_SUITE_TIMEOUT 600)

# The game program in a real X window: every test starts an X server of its
# own on a display number the server picks and keeps (no reset when its
# last client leaves), so the scenes run side by side; each is a test of its
# own, with its own timeout. The server and the game together keep about a
# core and a third busy (the game waits for the screen's refresh): claimed
# as one, two scenes share two cores instead of one leaving a core idle.
vo_program(window_tests SPLIT COST 60)
# The X servers alone, without the game: quick, one test.
vo_suite(XDisplay COST 5)

# The longest suites start the game programs many times: one test per case.
vo_suite(VorunProgram SPLIT COST 30)
vo_suite(CampaignRun SPLIT COST 30)
# Two long Glide runs of the game program side by side, one drawing on one
# thread and one on four.
vo_suite(RasterThreadsRun COST 80)
vo_suite(VorunMissionGame SPLIT COST 30)
# A host and a joiner play five rounds of a dogfight, about forty seconds,
# once on a clean link and once behind the lossy relay.
vo_suite(Links/VorunRestartSpawn SPLIT COST 60)
vo_suite(Drivers/PaintRoomRun SPLIT COST 30)
# The house editor's headless run plays the game program for a long script
# through each driver, and so does its window scene.
vo_suite(Drivers/HouseEditorRun SPLIT COST 150)
vo_suite(Drivers/HouseEditorWindow SPLIT COST 180)

# The benchmark tools' runs: each case starts game_bench once to three
# times (a mission loaded and played for a game second or, for the battle,
# twenty), 5 to 28 s of processor time under the sanitizers; as one test
# they ran one after another for about two minutes, the longest test of the
# run, and started whenever the listing reached them.
vo_suite(BenchmarkTools SPLIT COST 40)
# The vorun scenery scenes each load the house once or twice for their
# pictures, and the ekview tool's cases each draw a scene or a tour: one
# test per case.
vo_suite(VorunScenery SPLIT COST 30)
vo_suite(EkviewTool SPLIT COST 20)

# The command line's hosts and joiners: each case starts the game program
# once or twice on the real clock and waits for a join or its refusal.
vo_suite(CommandLineNetwork SPLIT COST 40)

# The join trials: a host and eight clients at a time, three losses one
# after another, each ended as soon as every client has joined (about 1.5
# cores busy on two).
vo_suite(JoinTrial SPLIT COST 120)
# Each network failure in a window meets a real host's start or a join's
# patience: one test per driver.
vo_suite(Drivers/NetFailureWindow SPLIT COST 180)
# Two game programs on one display meet through the front end: a host and
# a joiner, each clicked from the first start to its aircraft in the match
# (about 1.6 cores busy on two).
vo_suite(Drivers/FrontEndMatch SPLIT COST 240)

# Long suites run as one test each, measured on two free cores (a fresh
# clone has no timings of an earlier run, so CTest starts tests without a
# cost in the order they are listed, and a long one listed late ran on
# while the other cores had nothing left): costs of their own start them
# among the first.
vo_suite(Benchmarks/BenchmarkTool COST 70)
vo_suite(FourPlayerMatch COST 50)
vo_suite(MultiplayerRun COST 40)
vo_suite(All/PlatformRasterAgreement COST 40)
vo_suite(VorunNetworkGame COST 32)
vo_suite(JoinPageLongNamesRun COST 31)
vo_suite(UserLevelMatch COST 27)
vo_suite(VorunModes COST 27)
vo_suite(VorunSpawnBeside COST 25)
vo_suite(VoLossyGame COST 24)
vo_suite(VorunShot COST 23)
vo_suite(VorunPeerView COST 23)
vo_suite(VorunHostRestart COST 21)
vo_suite(FrontEndRun COST 21)
vo_suite(FontgenTool COST 21)
vo_suite(Drivers/InGameMenuRun COST 20)
vo_suite(FrontgenTool COST 19)
vo_suite(VorunMatch COST 18)
vo_suite(VorunStickerUpload COST 18)
vo_suite(VorunPeerShot COST 17)
vo_suite(AIDemoScreenshot COST 17)
vo_suite(VorunPeerBeam COST 17)
vo_suite(VorunFirstFrame COST 17)
vo_suite(VorunEffectPush COST 15)
