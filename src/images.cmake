# Image readers (PNG, netpbm) and the stage that turns pixels into cells.
# Appends to PORTRAIT_IMAGE_SOURCES, PORTRAIT_IMAGE_TESTS and PORTRAIT_IMAGE_LIBRARIES.
