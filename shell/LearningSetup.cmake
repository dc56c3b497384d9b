# The learning store of the two programs with a trainer.
add_library(learning_setup STATIC LearningSetup.cpp)
target_include_directories(learning_setup PUBLIC ${PAUK_SOURCE_DIR})
target_link_libraries(learning_setup PUBLIC trainer learning)
