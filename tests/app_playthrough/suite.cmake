# The player as it is built, with the sample as it ships, the downloadable game beside it, and the pack tool with
# the rendered project, from which the play-through packs the game's next version.
add_dependencies(tests_app_playthrough plumwick plumwick-pack sample_project sample_mainapp sample_paint sample_dress)
set(suite_processors 2)
