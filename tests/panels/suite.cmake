# The panels' templates are built with the resources.
add_dependencies(tests_panels resources)
