<?xml version="1.0" encoding="UTF-8"?>
<!-- The case list as plain text: one block of labelled lines per case, a blank line between. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:output method="text" encoding="UTF-8"/>
<xsl:template match="/CASELISTS">
<xsl:for-each select="CASELIST/Case">
<xsl:if test="position() &gt; 1"><xsl:text>&#13;&#10;</xsl:text></xsl:if>
<xsl:text>Case Name: </xsl:text><xsl:value-of select="Casename"/><xsl:text>&#13;&#10;</xsl:text>
<xsl:text>Location: </xsl:text><xsl:value-of select="Location"/><xsl:text>&#13;&#10;</xsl:text>
<xsl:text>Client-Matter: </xsl:text><xsl:value-of select="Clientmatter"/><xsl:text>&#13;&#10;</xsl:text>
<xsl:text>Comments: </xsl:text><xsl:value-of select="Casecomments"/><xsl:text>&#13;&#10;</xsl:text>
</xsl:for-each>
</xsl:template>
</xsl:stylesheet>
