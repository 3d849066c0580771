// Worker tests follow in the next commit.
