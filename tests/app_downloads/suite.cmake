# The player and the pack tool as they are built, which the tests run as a child and its server would.
add_dependencies(tests_app_downloads plumwick plumwick-pack)
set(suite_processors 2)
