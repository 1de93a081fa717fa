# The player as it is built, with the sample as it ships.
add_dependencies(tests_app_player plumwick plumwick-pack sample_mainapp sample_paint sample_jelly sample_dress)
set(suite_processors 2)
