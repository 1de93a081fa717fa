# Packs are built as the build builds them.
add_dependencies(tests_content plumwick-pack)
