add_dependencies(tests_app_pack plumwick-pack)
